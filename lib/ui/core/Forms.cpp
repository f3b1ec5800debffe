// Forms.cpp: TForm (owns its controls, scales them at load, lays them out on resize) and
// TApplication (owns the forms, runs the loop, shows escaped exceptions).
#include "ui/Forms.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <stdexcept>
#include <utility>

#include "Events.h"
#include "FontChoice.h"
#include "ui/Compare.h"
#include "ui/Layout.h"
#include "ui/Resources.h"
#include "ui/Text.h"
#include "ui/backend/Backend.h"
#include "ui/backend/Errors.h"
#include "ui/backend/Input.h"

namespace ui {

namespace {

TApplication g_application;

constexpr std::u16string_view kUnknownError = u"An unknown error occurred";
constexpr std::u16string_view kFallbackTitle = u"Error";
constexpr std::u16string_view kWindowIcon = u"MAINICON";

// The owners of the message boxes open now, the latest last (nullptr: a box without one, or an
// owner gone meanwhile). Boxes are modal: the latest one closes first.
std::vector<TForm*>& OpenBoxOwners() {
    static std::vector<TForm*> owners;
    return owners;
}

// A platform that cannot tell its resolution has the reference one.
constexpr int kReferenceDpi = 96;
int g_dpiOverride = 0;

int ScreenDpi() {
    const int dpi = g_dpiOverride > 0 ? g_dpiOverride : CurrentBackend().LogicalDpi();
    return dpi > 0 ? dpi : kReferenceDpi;
}

// Shows `message` as the box for an escaped exception; may throw (allocation, backend lookup).
void ShowExceptionBox(TApplication& application, std::u16string_view message) {
    std::u16string title;
    try {
        title = application.Title();
    } catch (...) {
        title = kFallbackTitle;  // the box matters more than its caption
    }
    application.ShowErrorBox(title, ExceptionBoxText(message));
}

// Where a control stands in the tab order: controls without a TabOrder (negative) after all
// that have one.
int TabKey(const TControl& control) noexcept {
    return control.TabOrder() < 0 ? INT_MAX : control.TabOrder();
}

}  // namespace

void OverrideLogicalDpi(int dpi) noexcept {
    g_dpiOverride = dpi;
}

std::optional<std::string> Backend::FindResource(std::u16string_view name) {
    const std::optional<std::string_view> found = ui::FindResource(name);
    if (!found) return std::nullopt;
    return std::string(*found);
}

std::u16string_view WindowIconResource() noexcept {
    return kWindowIcon;
}

std::u16string_view FileNameOf(std::u16string_view path) noexcept {
    const std::size_t folderEnd = path.find_last_of(u"/\\");
    return folderEnd == std::u16string_view::npos ? path : path.substr(folderEnd + 1);
}

std::u16string ExecutableFileName() {
    const std::u16string path = CurrentBackend().ExecutablePath();
    const std::u16string_view name = FileNameOf(path);
    if (name.empty()) {
        throw PlatformError(PlatformFailure::ExecutableName,
                            "no file name in \"" + Utf16ToUtf8(path, OnMalformed::Replace) + "\"");
    }
    return std::u16string(name);
}

std::string LoadResource(std::u16string_view name) {
    if (std::optional<std::string> found = CurrentBackend().FindResource(name)) {
        return std::move(*found);
    }
    std::string executable;
    try {
        executable = Utf16ToUtf8(ExecutableFileName(), OnMalformed::Replace);
    } catch (...) {
        executable = "the executable";  // the missing resource matters more
    }
    throw std::runtime_error("resource \"" + Utf16ToUtf8(name, OnMalformed::Replace) +
                             "\" not found in " + executable);
}

TApplication* const Application = &g_application;

// ---------------------------------------------------------------------------------------------
// TForm

TForm::TForm(TApplication& application) : m_application(application) {
    // Created in the body: a backend may report the first size (ClientResized) while creating,
    // and every member must exist by then.
    m_impl = CurrentBackend().CreateForm(*this);
    m_impl->SetColor(m_color);
    m_impl->SetFont(PixelFont(m_font));
}

TForm::~TForm() {
    if (m_application.m_shownMain == this) m_application.m_shownMain = nullptr;
    std::replace(OpenBoxOwners().begin(), OpenBoxOwners().end(), static_cast<TForm*>(this),
                 static_cast<TForm*>(nullptr));
}

void TForm::SetName(std::u16string_view name) {
    m_name = name;
    m_impl->SetNames(ControlNames{m_name, {}});  // a window is read out by its caption
}

void TForm::SetCaption(std::u16string_view caption) {
    m_caption = caption;
    m_impl->SetCaption(m_caption);
}

void TForm::SetClientWidth(int width) {
    m_clientWidth = width;
    ClientSizeChanged();
}

void TForm::SetClientHeight(int height) {
    m_clientHeight = height;
    ClientSizeChanged();
}

void TForm::ClientSizeChanged() {
    if (m_loading) {
        return;  // Loaded sets the final size once
    }
    m_impl->SetClientSize(m_clientWidth, m_clientHeight);
    ArrangeControls();
}

void TForm::SetColor(TColor color) {
    m_color = color;
    m_impl->SetColor(color);
}

void TForm::SetFont(const TFont& font) {
    m_font = font;
    if (m_loading) {
        // Handed out once loading ends (RealizeControls), to the controls that follow it too.
        for (const auto& control : m_controls) {
            if (control->m_parentFont) control->m_font = m_font;
        }
        return;
    }
    const TFont pixels = PixelFont(m_font);
    m_impl->SetFont(pixels);
    for (const auto& control : m_controls) {
        if (control->m_parentFont && control->m_font != m_font) {
            control->m_font = m_font;
            control->Impl().SetFont(pixels);
        }
    }
}

TFont TForm::PixelFont(const TFont& font) const {
    if (font.Height <= 0) return font;
    TFont pixels = font;
    pixels.Height = -font.Height;
    pixels.Height = -CharacterHeightForCell(font.Height, m_impl->MeasureCellHeight(pixels));
    return pixels;
}

TControl& TForm::AdoptControl(std::unique_ptr<TControl> control) {
    if (control == nullptr || &control->Parent() != this) {
        throw std::invalid_argument("TForm::AdoptControl: the control belongs to another form");
    }
    TControl& adopted = *control;
    m_controls.push_back(std::move(control));
    adopted.Arrange();
    TabOrderChanged();
    return adopted;
}

std::vector<TControl*> TForm::TabSequence() const {
    std::vector<TControl*> sequence;
    sequence.reserve(m_controls.size());
    for (const auto& control : m_controls) sequence.push_back(control.get());
    std::stable_sort(sequence.begin(), sequence.end(),
                     [](const TControl* a, const TControl* b) { return TabKey(*a) < TabKey(*b); });
    return sequence;
}

TControl* TForm::FirstInTabOrder() const {
    const std::vector<TControl*> sequence = TabSequence();
    return sequence.empty() ? nullptr : sequence.front();
}

TControl* TForm::NextInTabOrder(const TControl& control, bool forward) const {
    const std::vector<TControl*> sequence = TabSequence();
    const auto at = std::find(sequence.begin(), sequence.end(), &control);
    if (at == sequence.end()) return nullptr;
    const auto index = static_cast<std::size_t>(at - sequence.begin());
    const std::size_t count = sequence.size();
    return sequence[forward ? (index + 1) % count : (index + count - 1) % count];
}

bool TForm::TabGoesRound(const TControl& control, bool forward) const noexcept {
    // TabSequence's order without building it: by TabKey, equal keys in the order added.
    const auto at = std::find_if(m_controls.begin(), m_controls.end(),
                                 [&control](const auto& c) { return c.get() == &control; });
    if (at == m_controls.end()) return false;
    const auto index = static_cast<std::size_t>(at - m_controls.begin());
    const int key = TabKey(control);
    for (std::size_t i = 0; i < m_controls.size(); ++i) {
        if (i == index) continue;
        const int other = TabKey(*m_controls[i]);
        const bool before = other < key || (other == key && i < index);
        if (before != forward) return false;  // a control still to come this way
    }
    return true;
}

void TForm::FocusControl(TControl& control) {
    m_focused = &control;
    control.Impl().SetFocus();
}

TControl* TForm::RememberedFocus() const {
    return m_focused != nullptr ? m_focused : FirstInTabOrder();
}

void TForm::RestoreFocus() {
    if (TControl* control = RememberedFocus()) FocusControl(*control);
}

void TForm::ControlGone(const TControl& control) noexcept {
    if (m_focused == &control) m_focused = nullptr;
}

void TForm::ShowAsMain(bool onTaskBar, ShowState state) {
    if (!m_impl->CanShow()) {
        // Nothing could be shown: a failed start, never an empty success.
        throw std::runtime_error("the main window has no native window to show");
    }
    m_impl->SetMain(onTaskBar);
    m_application.m_shownMain = this;
    if (!std::exchange(m_placed, true)) m_placedBeforeFrame = PlaceAsFirstShown();
    // Named before showing: a hidden window hands the focus over as it is shown.
    if (TControl* control = RememberedFocus()) FocusControl(*control);
    m_impl->Show(state);
    if (state != ShowState::MinimizedNoActivate) RestoreFocus();
}

bool TForm::PlaceAsFirstShown() {
    const std::optional<ScreenArea> screen = CurrentBackend().PrimaryScreen();
    if (!screen) return false;
    const TSize outer = m_impl->OuterSize();
    const std::optional<TPoint> place =
        FirstShowPosition(*this, *screen, outer.Width, outer.Height);
    if (!place) return false;
    m_impl->Move(*place);
    return true;
}

void TForm::FrameKnown() {
    // Only the first report counts: later the window is where the user put it.
    if (std::exchange(m_placedBeforeFrame, false)) PlaceAsFirstShown();
}

void TForm::TabOrderChanged() {
    std::vector<ControlImpl*> sequence;
    for (TControl* control : TabSequence()) sequence.push_back(&control->Impl());
    m_impl->SetTabSequence(sequence);
}

void TForm::Loaded() {
    if (m_loaded) {
        // Scaling twice would compound: only the controls a further description added are made.
        RealizeControls();
        return;
    }
    // The window font follows the screen's resolution first...
    const int dpi = ScreenDpi();
    if (m_pixelsPerInch > 0 && dpi != m_pixelsPerInch) {
        TFont font = m_font;
        font.Height = ScaleValue(font.Height, dpi, m_pixelsPerInch);
        SetFont(font);
    }
    // ...then everything else follows what "0" really measures in that font.
    int clientWidth = m_clientWidth;
    int clientHeight = m_clientHeight;
    const int measured = m_impl->MeasureZeroHeight(PixelFont(m_font));
    if (measured <= 0) throw std::runtime_error("cannot measure the height of \"0\" in a font");
    const bool rescale = m_textHeight > 0 && measured != m_textHeight;
    const auto scale = [&](int value) { return ScaleValue(value, measured, m_textHeight); };
    if (rescale) {
        clientWidth = scale(clientWidth);
        clientHeight = scale(clientHeight);
    }
    for (const auto& control : m_controls) {
        TRect bounds = control->m_anchorBounds;
        if (rescale) {
            bounds = TRect{scale(bounds.Left), scale(bounds.Top), scale(bounds.Width),
                           scale(bounds.Height)};
            if (!control->m_parentFont) control->m_font.Height = scale(control->m_font.Height);
        }
        control->m_anchorBounds = bounds;
        control->m_anchorClientWidth = clientWidth;
        control->m_anchorClientHeight = clientHeight;
    }
    m_clientWidth = clientWidth;
    m_clientHeight = clientHeight;
    m_loaded = true;
    // The window may not take this size exactly; it then reports its own through ClientResized.
    m_impl->SetClientSize(clientWidth, clientHeight);
    ArrangeControls();
    RealizeControls();
}

void TForm::RealizeControls() {
    // Everything is in place: each native control is made once, as it ends up, in the order
    // Tab visits them (a window system may then need no reordering).
    m_loading = false;
    // Fonts were held back while loading: each object gets the one it ends up with, once.
    m_impl->SetFont(PixelFont(m_font));
    for (TControl* control : TabSequence()) {
        control->Impl().SetFont(PixelFont(control->m_font));
        control->Impl().Realize();
    }
    m_impl->Realize();
}

void TForm::ClientResized(int width, int height) {
    m_clientWidth = width;
    m_clientHeight = height;
    ArrangeControls();
}

void TForm::ArrangeControls() {
    for (const auto& control : m_controls) {
        control->Arrange();
    }
}

// ---------------------------------------------------------------------------------------------
// TApplication

TApplication::TApplication() = default;

TApplication::~TApplication() {
    // Last created first: a later form may refer to an earlier one, never the reverse.
    while (!m_forms.empty()) {
        m_forms.pop_back();
    }
}

void TApplication::Initialize() {
    CurrentBackend().Initialize();
}

void TApplication::AdoptForm(std::unique_ptr<TForm> form) {
    TForm& adopted = *form;
    m_forms.push_back(std::move(form));
    if (m_mainForm == nullptr) {
        m_mainForm = &adopted;
    }
}

void TApplication::StartFailed(std::exception_ptr error) noexcept {
    m_startFailed = true;
    HandleException(error);
}

void TApplication::Run() {
    bool failed = m_startFailed;
    if (!failed && m_mainForm != nullptr) {
        try {
            Backend& backend = CurrentBackend();
            m_mainForm->ShowAsMain(MainFormOnTaskBar, ShowStateFor(backend.StartupShowRequest()));
            m_quitSignalled = false;
            if (backend.RunLoop(*m_mainForm) == LoopEnd::Continues) {
                return;  // the platform goes on delivering events to the forms
            }
        } catch (...) {
            // A backend lets nothing escape; if one does, the loop did not run as it should.
            failed = true;
            HandleException(std::current_exception());
        }
    }
    Finish(failed);
}

void TApplication::Finish(bool failed) {
    m_mainForm = nullptr;
    while (!m_forms.empty()) {
        m_forms.pop_back();
    }
    CurrentBackend().Finalize();
    if (failed) {
        std::exit(EXIT_FAILURE);
    }
}

void TApplication::Closing(const TForm& form) {
    if (&form == m_shownMain) CurrentBackend().EndLoop();
}

QuitAnswer QuitSignalled(TForm& mainForm) noexcept {
    // A close request can be turned down; a program that did not act on one still ends when
    // told again, so nothing is left running that a quit signal cannot end.
    return std::exchange(mainForm.Application().m_quitSignalled, true) ? QuitAnswer::End
                                                                       : QuitAnswer::Close;
}

void TApplication::ShowErrorBox(std::u16string_view title, std::u16string_view message) noexcept {
    try {
        // Modal to the main window while the user can see it; else to the whole program.
        TForm* owner =
            m_shownMain != nullptr && m_shownMain->Impl().Visible() ? m_shownMain : nullptr;
        std::vector<TForm*>& open = OpenBoxOwners();
        open.push_back(owner);
        BoxEnd end = BoxEnd::Open;
        try {
            end = CurrentBackend().ShowMessageBox(
                owner != nullptr ? &owner->Impl() : nullptr,
                owner != nullptr ? BoxModality::Owner : BoxModality::Program, title, message);
        } catch (...) {
            open.pop_back();
            throw;
        }
        if (end == BoxEnd::Closed) MessageBoxClosed();
    } catch (...) {
        CurrentBackend().Beep();  // not even the box could be shown
    }
}

void MessageBoxClosed() noexcept {
    std::vector<TForm*>& open = OpenBoxOwners();
    if (open.empty()) return;  // a report of no box the core showed
    TForm* const owner = open.back();
    open.pop_back();
    // Another box still holds the program; the owner comes back once the last one has gone.
    if (owner == nullptr || !open.empty()) return;
    DeliverEvent(owner->Application(), [owner] {
        if (!owner->Impl().Visible()) return;
        owner->Impl().Activate();
        owner->RestoreFocus();
    });
}

void TApplication::HandleException(const std::exception& error) noexcept {
    try {
        // Messages are UTF-8; a stray byte must not hide the rest of the message.
        ShowExceptionBox(*this, Utf8ToUtf16(error.what(), OnMalformed::Replace));
    } catch (...) {
        ShowErrorBox(kFallbackTitle, kUnknownError);
    }
}

void TApplication::HandleException(std::exception_ptr error) noexcept {
    if (error == nullptr) {
        return;
    }
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        HandleException(e);
    } catch (...) {
        try {
            ShowExceptionBox(*this, kUnknownError);
        } catch (...) {
            ShowErrorBox(kFallbackTitle, kUnknownError);
        }
    }
}

std::u16string TApplication::Title() const {
    return TitleFromFileName(ExecutableFileName());
}

std::u16string TitleFromFileName(std::u16string_view fileName) {
    const std::size_t folderEnd = fileName.find_last_of(u"\\/:");
    if (folderEnd != std::u16string_view::npos) {
        fileName.remove_prefix(folderEnd + 1);
    }
    fileName = fileName.substr(0, fileName.find(u'.'));
    if (fileName.empty()) {
        return {};
    }
    // The first character as it is (a whole surrogate pair), the rest in lower case.
    const std::size_t first =
        fileName.size() > 1 && fileName[0] >= 0xD800 && fileName[0] < 0xDC00 ? 2 : 1;
    return std::u16string(fileName.substr(0, first)) + LocaleLowerCase(fileName.substr(first));
}

ShowState ShowStateFor(ShowRequest request) noexcept {
    switch (request) {
        case ShowRequest::Maximized:
            return ShowState::Maximized;
        case ShowRequest::MinimizedNoActivate:
            return ShowState::MinimizedNoActivate;
        default:
            // The other minimising requests too: the window opens where the user can see it.
            return ShowState::Normal;
    }
}

std::u16string ExceptionBoxText(std::u16string_view message) {
    std::u16string text(message);
    if (!text.empty() && text.back() > u'.') {
        text += u'.';
    }
    return text;
}

}  // namespace ui
