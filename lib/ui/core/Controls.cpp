// Controls.cpp: TControl, TButton and TMemo keep their properties here and mirror each change
// onto the backend object created with them.
#include "ui/Controls.h"

#include "MemoLines.h"
#include "ui/Forms.h"
#include "ui/Layout.h"
#include "ui/backend/Backend.h"

namespace ui {

namespace {

// A new backend object knows nothing yet: hand it what the core already holds.
void MirrorCommon(const TControl& control) {
    ControlImpl& impl = control.Impl();
    impl.SetBounds(control.Bounds());
    // While its form loads, the font waits for the end (TForm::RealizeControls): each font a
    // platform realises costs a font match, and only the last one is ever seen.
    if (!control.Parent().Loading()) impl.SetFont(control.Parent().PixelFont(control.Font()));
}

// The native object is made once every property is known: at once for a control made in code,
// when its form is loaded for one read from a description.
void RealizeUnlessLoading(const TControl& control) {
    if (!control.Parent().Loading()) {
        control.Impl().Realize();
    }
}

}  // namespace

MemoStyle StyleOf(TScrollStyle scrollBars, bool wordWrap) noexcept {
    const bool vertical =
        scrollBars == TScrollStyle::ssVertical || scrollBars == TScrollStyle::ssBoth;
    // A wrapped text never needs sideways scrolling.
    const bool horizontal = !wordWrap && (scrollBars == TScrollStyle::ssHorizontal ||
                                          scrollBars == TScrollStyle::ssBoth);
    return MemoStyle{wordWrap, horizontal, vertical};
}

std::optional<TSystemColor> SystemColorOf(TColor color) noexcept {
    if ((color & kSystemColor) == 0) return std::nullopt;
    switch (static_cast<TSystemColor>(color & 0xFFu)) {
        case TSystemColor::Window:
            return TSystemColor::Window;
        case TSystemColor::WindowText:
            return TSystemColor::WindowText;
        default:
            return TSystemColor::ButtonFace;
    }
}

TRgb RgbOf(TColor color) noexcept {
    return TRgb{static_cast<std::uint8_t>(color & 0xFFu),
                static_cast<std::uint8_t>((color >> 8) & 0xFFu),
                static_cast<std::uint8_t>((color >> 16) & 0xFFu)};
}

ControlNames NamesOf(const TControl& control) {
    const bool captioned = dynamic_cast<const TButton*>(&control) != nullptr;
    return ControlNames{control.Name(), captioned ? std::u16string() : control.Name()};
}

TControl::TControl(TForm& parent) : m_parent(parent), m_font(parent.Font()) {}

TControl::~TControl() {
    m_parent.ControlGone(*this);
}

void TControl::SetName(std::u16string_view name) {
    m_name = name;
    Impl().SetNames(NamesOf(*this));
}

void TControl::SetBounds(const TRect& bounds) {
    m_bounds = bounds;
    m_anchorBounds = bounds;
    m_anchorClientWidth = m_parent.ClientWidth();
    m_anchorClientHeight = m_parent.ClientHeight();
    Impl().SetBounds(m_bounds);
    Arrange();  // an aligned control goes back to its edge
}

void TControl::PlaceByLayout(const TRect& bounds) {
    if (bounds != m_bounds) {
        m_bounds = bounds;
        Impl().SetBounds(m_bounds);
    }
}

void TControl::Arrange() {
    if (!m_parent.m_loaded) {
        return;  // the form lays everything out once when it is loaded
    }
    PlaceByLayout(AlignedBounds(m_anchorBounds, m_anchorClientWidth, m_anchorClientHeight, m_align,
                                m_anchors, m_parent.ClientWidth(), m_parent.ClientHeight()));
}

void TControl::SetTabOrder(int order) {
    m_tabOrder = order;
    m_parent.TabOrderChanged();
}

void TControl::SetAlign(TAlign align) {
    m_align = align;
    Arrange();
}

void TControl::SetAnchors(TAnchors anchors) {
    m_anchors = anchors;
    Arrange();
}

void TControl::SetFont(const TFont& font) {
    // A font of its own: the control no longer follows the form's.
    m_parentFont = false;
    m_font = font;
    if (!m_parent.Loading()) Impl().SetFont(m_parent.PixelFont(m_font));
}

void TControl::SetParentFont(bool parentFont) {
    m_parentFont = parentFont;
    if (parentFont && m_font != m_parent.Font()) {
        m_font = m_parent.Font();
        if (!m_parent.Loading()) Impl().SetFont(m_parent.PixelFont(m_font));
    }
}

void TControl::SetFocus() {
    m_parent.FocusControl(*this);
}

bool TControl::Focused() const {
    return Impl().Focused();
}

TButton::TButton(TForm& parent) : TControl(parent) {
    m_impl = CurrentBackend().CreateButton(*this, parent.Impl());
    MirrorCommon(*this);
    RealizeUnlessLoading(*this);
}

TButton::~TButton() = default;

void TButton::SetCaption(std::u16string_view caption) {
    m_caption = caption;
    m_impl->SetCaption(CaptionAsShown(m_caption));
}

void TButton::Click() {
    if (OnClick) {
        // A copy: the handler may reassign OnClick or destroy this button while it runs.
        const TNotifyEvent handler = OnClick;
        handler(this);
    }
}

ControlImpl& TButton::Impl() const {
    return *m_impl;
}

TMemo::TMemo(TForm& parent) : TControl(parent) {
    m_impl = CurrentBackend().CreateMemo(*this, parent.Impl());
    m_lines = std::make_unique<MemoLines>(*m_impl);
    MirrorCommon(*this);
    m_impl->SetStyle(StyleOf(m_scrollBars, m_wordWrap));
    RealizeUnlessLoading(*this);
}

TMemo::~TMemo() = default;

TStrings& TMemo::Lines() const {
    return *m_lines;
}

void TMemo::SetScrollBars(TScrollStyle scrollBars) {
    m_scrollBars = scrollBars;
    m_impl->SetStyle(StyleOf(m_scrollBars, m_wordWrap));
}

void TMemo::SetWordWrap(bool wordWrap) {
    m_wordWrap = wordWrap;
    m_impl->SetStyle(StyleOf(m_scrollBars, m_wordWrap));
}

ControlImpl& TMemo::Impl() const {
    return *m_impl;
}

}  // namespace ui
