// QtBackend.cpp: the Qt 6 Widgets backend (Linux): the application object, factories for the
// widgets, the screen, resources, the event loop and the error box.
//
// What this backend drives (the core decides each of these):
// - form: top-level QWidget, caption, background (named system colours mapped to palette
//   roles), client size in device-independent pixels, the height of "0" in a font (laid-out
//   height, not ink), the tab sequence handed to QWidget::setTabOrder for what Qt derives from
//   it; the show primitives: outer size (frameGeometry), move relative to the primary
//   screen's top-left corner, show normal (and active), maximised, or minimised without
//   activation; a base size for the window manager's resize steps that keeps the client size
//   asked for at a fractional pixel ratio (QtWidgets.cpp)
// - button: QPushButton with its caption as the core shows it (text, underlined letter); a key
//   press is the core's answer alone, shown down until the key's release (QtWidgets.cpp)
// - text box: QPlainTextEdit (sunken frame, scroll bars and wrapping as the core's style says,
//   no length limit) and its text primitives: a list of paragraphs, read raw with U+2029
//   between them, written with LF; appends leave no undo step and keep the user's; a line
//   break inserted as Enter without modifiers; pasted and dropped text put in as the core
//   takes it; a range replaced, how the core answers a change of the user's, in the change's
//   edit block (a paste's, a drop's, an input method's) or else without an undo step of its
//   own (QtWidgets.cpp)
// - fonts: the face the core chooses (ChooseFont), realised by fontconfig; the matcher
//   measures the advances of the pitch probe (QtFonts.cpp)
// - screen: the primary screen's geometry and the desktop's corner; logical dpi as Qt reports
//   it (96-based: Qt scales by the device pixel ratio itself); no start-up show request
// - resources from the core's registry, the window icon from the resource the core names
//   (every image at its own size, as the core's IconFile reads them, decoded when the platform
//   first asks), the executable's path as the system tells it (posix/), the error box
//   (QMessageBox::Critical, OK, window-modal to its owner or application-modal, as the core
//   says), the error sound; no command line is read
// - accessibility: the form a window read out by its caption, standard widgets named as the
//   core says (AT-SPI via Qt) (QtAccessible.cpp)
// - the event loop, left when the core ends it (EndLoop); while it runs, SIGTERM, SIGINT and
//   SIGHUP answered as the core decides: a close of the main window, or the end (posix/)
//
// What it reports to the core (ui/backend/Input.h), never deciding what it means: Enter, Space,
// Escape and Tab/Shift+Tab with their modifiers (caught in QWidget::event, before Qt's focus
// chain), every press of a button (clicked), focus taken (focusInEvent), the window activated
// (WindowActivate), the frame a window manager adds once it maps the window (frameGeometry,
// as soon as it differs from the client area), a close asked for (closeEvent), the client area
// resized (resizeEvent) and
// the text the user put into a text box, whichever way (the document's change).
// The core's entry points run the exception barrier: no exception ever unwinds through Qt.
#include "ui/QtBackend.h"

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include <QApplication>
#include <QByteArrayView>
#include <QGuiApplication>
#include <QIcon>
#include <QIconEngine>
#include <QImage>
#include <QList>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QSize>
#include <QSocketNotifier>

#include "QtAccessible.h"
#include "QtText.h"
#include "QtWidgets.h"
#include "ui/PosixPlatform.h"
#include "ui/Resources.h"
#include "ui/Text.h"
#include "ui/backend/Backend.h"
#include "ui/backend/Errors.h"
#include "ui/backend/Icon.h"

namespace ui::qt {
namespace {

// The window icon from the resource the core names, each image at its own size. Its sizes are
// known at once; its pixels are decoded when the platform first asks for them: on X as the
// window is made, before it is mapped, so the icon is there when the window is; a platform that
// shows no window icon (offscreen) never asks.
class ResourceIcon final : public QIconEngine {
public:
    explicit ResourceIcon(std::shared_ptr<const IconFile> file) : m_file(std::move(file)) {
        for (const TSize& size : m_file->Sizes()) m_sizes.append(QSize(size.Width, size.Height));
    }

    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        // As an icon made of these images answers: they are the normal, "off" ones.
        return mode == QIcon::Normal && state == QIcon::Off ? m_sizes : QList<QSize>();
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return pixmap(size, mode, state).size();
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Decoded().pixmap(size, 1.0, mode, state);  // the size asked, in pixels
    }
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        const qreal ratio = painter->device()->devicePixelRatio();
        painter->drawPixmap(rect, Decoded().pixmap(rect.size(), ratio, mode, state));
    }
    QIconEngine* clone() const override {
        return std::make_unique<ResourceIcon>(m_file).release();  // QIcon takes ownership
    }
    QString key() const override { return QStringLiteral("ResourceIcon"); }

private:
    const QIcon& Decoded() {
        if (!m_decoded) {
            QIcon icon;
            for (std::size_t i = 0; i < m_file->Sizes().size(); ++i) {
                const IconImage image = m_file->Image(i);
                const QImage decoded = image.Png.empty() ? PixelImage(image) : PngImage(image);
                if (!decoded.isNull()) icon.addPixmap(QPixmap::fromImage(decoded));
            }
            m_decoded = std::move(icon);
        }
        return *m_decoded;
    }
    static QImage PixelImage(const IconImage& image) {
        // 0xAARRGGBB words are Qt's ARGB32; copied, as the words go with `image`.
        return QImage(reinterpret_cast<const uchar*>(image.Pixels.data()), image.Size.Width,
                      image.Size.Height, image.Size.Width * 4, QImage::Format_ARGB32)
            .copy();
    }
    static QImage PngImage(const IconImage& image) {
        return QImage::fromData(
            QByteArrayView(image.Png.data(), static_cast<qsizetype>(image.Png.size())), "PNG");
    }

    std::shared_ptr<const IconFile> m_file;
    QList<QSize> m_sizes;
    std::optional<QIcon> m_decoded;
};

QIcon ProgramIcon() {
    const std::optional<std::string_view> bytes = ui::FindResource(WindowIconResource());
    if (!bytes) return {};
    auto file = std::make_shared<const IconFile>(std::string(*bytes));
    if (file->Sizes().empty()) return {};
    return QIcon(std::make_unique<ResourceIcon>(std::move(file)).release());  // QIcon owns it
}

// The executable's path as the system tells it; Qt's own where the system does not.
std::u16string ExecutableFilePath() {
    try {
        return posix::ExecutablePath();
    } catch (const std::runtime_error&) {
        if (QCoreApplication::instance() != nullptr) {
            const QString fromQt = QCoreApplication::applicationFilePath();
            if (!fromQt.isEmpty()) return fromQt.toStdU16String();
        }
        throw;
    }
}

// A Mac's Command key plays Ctrl's role (Qt reports it as Control there; the backend as kMeta).
#ifdef Q_OS_MACOS
constexpr bool kCommandPlaysCtrl = true;
#else
constexpr bool kCommandPlaysCtrl = false;
#endif

class QtBackend final : public Backend {
public:
    ~QtBackend() override {
        // Static destruction comes after Qt's own static data is gone: an application object
        // still here (Run never ended) is left to the end of the process, never destroyed now.
        static_cast<void>(m_application.release());
    }

    void Finalize() noexcept override {
        // Every form is gone: the application object goes while Qt can still take it down.
        if (m_application && QApplication::topLevelWidgets().isEmpty()) m_application.reset();
        m_iconSet = false;
    }

    void Initialize() override { Application(); }

    std::unique_ptr<FormImpl> CreateForm(TForm& form) override {
        Application();
        InstallAccessibleFactory();
        return std::make_unique<QtForm>(form);
    }

    std::unique_ptr<ButtonImpl> CreateButton(TButton& button, FormImpl& parent) override {
        return std::make_unique<QtButton>(button, static_cast<QtForm&>(parent));
    }

    std::unique_ptr<MemoImpl> CreateMemo(TMemo& memo, FormImpl& parent) override {
        return std::make_unique<QtMemo>(memo, static_cast<QtForm&>(parent));
    }

    int LogicalDpi() override {
        Application();
        // Qt scales by the screen's pixel ratio itself and reports 96-based logical dpi, so the
        // core lays out in device-independent pixels.
        const QScreen* screen = QGuiApplication::primaryScreen();
        return screen != nullptr ? qRound(screen->logicalDotsPerInchY()) : 0;
    }

    std::optional<ScreenArea> PrimaryScreen() override {
        Application();
        const QScreen* screen = QGuiApplication::primaryScreen();
        if (screen == nullptr) return std::nullopt;
        // The whole screen, not its work area, as the core counts on Windows too.
        const QRect whole = screen->geometry();
        const QRect desktop = screen->virtualGeometry();
        return ScreenArea{whole.width(), whole.height(), desktop.left() - whole.left(),
                          desktop.top() - whole.top()};
    }

    // No show request reaches a program started here: the window opens as the core decides.
    ShowRequest StartupShowRequest() override { return ShowRequest::None; }

    std::u16string ExecutablePath() override { return ExecutableFilePath(); }
    bool CommandKeyPlaysCtrl() const noexcept override { return kCommandPlaysCtrl; }

    LoopEnd RunLoop(TForm& mainForm) override {
        QApplication& application = Application();
        QWidget& window = static_cast<QtForm&>(mainForm.Impl()).Widget();
        // The core ends the loop (EndLoop) when the main window closes; Qt's own rule is off.
        QApplication::setQuitOnLastWindowClosed(false);
        // Quit signals reach the loop through a pipe; the core decides what each one means.
        posix::QuitSignals quitSignals;
        std::unique_ptr<QSocketNotifier> signalled;
        if (quitSignals.WakeDescriptor() >= 0) {
            signalled = std::make_unique<QSocketNotifier>(quitSignals.WakeDescriptor(),
                                                          QSocketNotifier::Read);
            QObject::connect(signalled.get(), &QSocketNotifier::activated, signalled.get(),
                             [&quitSignals, &mainForm, window = QPointer<QWidget>(&window)] {
                                 if (quitSignals.Answer(mainForm) && window) window->close();
                             });
        }
        application.exec();
        return LoopEnd::Closed;
    }

    // Leaves the loop without closing any window (quit() would ask every window to close).
    void EndLoop() override { QCoreApplication::exit(0); }

    BoxEnd ShowMessageBox(FormImpl* owner, BoxModality modality, std::u16string_view title,
                          std::u16string_view message) override {
        Application();
        QWidget* parent = owner != nullptr ? &dynamic_cast<QtForm&>(*owner).Widget() : nullptr;
        QMessageBox box(QMessageBox::Critical, ToQString(title), ToQString(message),
                        QMessageBox::Ok, parent);
        box.setWindowModality(modality == BoxModality::Owner ? Qt::WindowModal
                                                             : Qt::ApplicationModal);
        box.exec();
        return BoxEnd::Closed;
    }

    void Beep() noexcept override { QApplication::beep(); }

private:
    // The application object: the one that exists (a test's), else one made here. Qt is given
    // only the program's name, so it reads none of its own options from the command line.
    QApplication& Application() {
        auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
        if (application == nullptr) {
            if (QCoreApplication::instance() != nullptr) {
                throw PlatformError(PlatformFailure::ApplicationObject);
            }
            m_programName = Utf16ToUtf8(ExecutableFileName(), OnMalformed::Replace);
            m_arguments = {m_programName.data(), nullptr};
            m_application = std::make_unique<QApplication>(m_argumentCount, m_arguments.data());
            application = m_application.get();
        }
        if (!std::exchange(m_iconSet, true)) QApplication::setWindowIcon(ProgramIcon());
        return *application;
    }

    std::string m_programName;
    std::array<char*, 2> m_arguments{};
    int m_argumentCount = 1;  // QApplication keeps a reference to it
    std::unique_ptr<QApplication> m_application;
    bool m_iconSet = false;
};

const QtControl& NativeOf(const NativeObject& impl) {
    const auto* native = dynamic_cast<const QtControl*>(&impl);
    if (native == nullptr) throw std::logic_error("ui::qt: not a control of the Qt backend");
    return *native;
}

}  // namespace

QWidget& WidgetOf(const TControl& control) {
    return NativeOf(control.Impl()).Widget();
}

QWidget& WindowOf(const TForm& form) {
    return NativeOf(form.Impl()).Widget();
}

}  // namespace ui::qt

ui::Backend& ui::CurrentBackend() {
    static qt::QtBackend backend;
    return backend;
}
