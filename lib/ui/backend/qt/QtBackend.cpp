// QtBackend.cpp: the Qt 6 Widgets backend (Linux): the application object, factories for the
// widgets, resources, the event loop and the error box.
//
// What this backend implements (the list a new backend's author works through):
// - form: top-level QWidget, caption, background (named system colours mapped to palette
//   roles), client size in device-independent pixels, the height of "0" in a font (laid-out
//   height, not ink), the core's tab sequence (QWidget::setTabOrder) (QtWidgets.cpp)
// - button: QPushButton; a press (mouse, Space, Enter without Shift/Ctrl/Alt while focused)
//   calls TButton::Click; Escape does nothing
// - text box: QPlainTextEdit (sunken frame, scroll bars always shown as asked, no wrap, Enter
//   and Shift/Ctrl+Enter insert a paragraph break, Tab and Shift+Tab leave it, no length limit)
//   and its text primitives: paragraphs are the lines, shown to the core with CR LF breaks;
//   appends leave no undo step and keep the user's (QtWidgets.cpp)
// - fonts: the core chooses the face (ChooseFont); fontconfig realises it and fixed pitch is
//   measured on the characters a table uses (QtFonts.cpp)
// - focus: the first control of the tab sequence when shown; Tab and Shift+Tab are Qt's own
// - show request: none on Linux, the window opens normal; the first placement the core
//   computes (FirstShowPosition) on the whole primary screen; later showings keep their place
// - every handler call and size report runs inside DeliverEvent (the exception barrier): no
//   exception ever unwinds through Qt
// - logical dpi (96-based: Qt scales by the device pixel ratio itself), resources from the
//   core's registry, the window icon from MAINICON (every size), the executable's name from
//   /proc/self/exe, the error box (QMessageBox::Critical); no command line is read
// - accessibility: the form a window named by its caption, standard widgets, the text box
//   named after its control (AT-SPI via Qt) (QtAccessible.cpp)
// - SIGTERM, SIGINT and SIGHUP close the main window while the event loop runs (QtSignals.cpp)
#include "ui/QtBackend.h"

#include <array>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>

#include <QApplication>
#include <QBuffer>
#include <QByteArray>
#include <QGuiApplication>
#include <QIcon>
#include <QImageReader>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>
#include <QScreen>

#include "Backend.h"
#include "QtAccessible.h"
#include "QtSignals.h"
#include "QtText.h"
#include "QtWidgets.h"
#include "ui/Resources.h"
#include "ui/Text.h"

namespace ui::qt {
namespace {

constexpr int kDefaultDpi = 96;

ErrorSink& Sink() {
    static ErrorSink sink;
    return sink;
}

// Every image of the MAINICON resource (an ICO file), so each place gets its own size.
QIcon ProgramIcon() {
    const std::optional<std::string_view> bytes = FindResource(u"MAINICON");
    QIcon icon;
    if (!bytes) return icon;
    QByteArray data = QByteArray::fromRawData(bytes->data(), static_cast<qsizetype>(bytes->size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "ico");
    for (int image = 0; image < reader.imageCount(); ++image) {
        if (!reader.jumpToImage(image)) break;
        const QImage read = reader.read();
        if (!read.isNull()) icon.addPixmap(QPixmap::fromImage(read));
    }
    return icon;
}

// The executable's file name, read from the system rather than from the command line.
std::string ExecutableFileName() {
    std::error_code error;
    const std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error && path.has_filename()) return path.filename().string();
    if (QCoreApplication::instance() != nullptr) {
        const QString fromQt = QCoreApplication::applicationFilePath();
        if (!fromQt.isEmpty())
            return std::filesystem::path(fromQt.toStdString()).filename().string();
    }
    throw std::runtime_error("cannot read the executable's file name: " + error.message());
}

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

    std::unique_ptr<MemoImpl> CreateMemo(TMemo& /*memo*/, FormImpl& parent) override {
        return std::make_unique<QtMemo>(static_cast<QtForm&>(parent));
    }

    int LogicalDpi() override {
        Application();
        // Qt scales by the screen's pixel ratio itself and reports 96-based logical dpi, so the
        // core lays out in device-independent pixels.
        const QScreen* screen = QGuiApplication::primaryScreen();
        const int dpi = screen != nullptr ? qRound(screen->logicalDotsPerInchY()) : 0;
        return dpi > 0 ? dpi : kDefaultDpi;
    }

    std::string LoadResource(std::u16string_view name) override {
        if (const std::optional<std::string_view> found = FindResource(name)) {
            return std::string(*found);
        }
        throw std::runtime_error("resource \"" + Utf16ToUtf8(name, OnMalformed::Replace) +
                                 "\" not found in " + ExecutableFileName());
    }

    std::u16string ExecutableName() override {
        return Utf8ToUtf16(ExecutableFileName(), OnMalformed::Replace);
    }

    void Run(TForm& mainForm, bool /*mainFormOnTaskBar*/) override {
        // Every top-level window has its own task bar entry here: nothing to ask for.
        QApplication& application = Application();
        auto& form = static_cast<QtForm&>(mainForm.Impl());
        QWidget& window = form.Widget();
        form.PlaceForFirstShow();
        if (TControl* first = mainForm.FirstInTabOrder()) first->SetFocus();
        m_mainWindow = &window;
        // No start-up show request exists here: the window opens normal, and active, as a
        // newly started program's window does (without a window manager, Qt gives it the
        // keyboard itself).
        window.show();
        window.activateWindow();
        QApplication::setQuitOnLastWindowClosed(true);
        const CloseOnSignals closeOnSignals(window);
        application.exec();
        m_mainWindow = nullptr;
    }

    void ShowError(std::u16string_view title, std::u16string_view message) noexcept override {
        try {
            if (const ErrorSink& sink = Sink()) {
                sink(title, message);
                return;
            }
            Application();
            QWidget* owner = m_mainWindow != nullptr && m_mainWindow->isVisible()
                                 ? m_mainWindow.data()
                                 : nullptr;
            QMessageBox box(QMessageBox::Critical, ToQString(title), ToQString(message),
                            QMessageBox::Ok, owner);
            box.setWindowModality(Qt::ApplicationModal);
            box.exec();
        } catch (...) {
            QApplication::beep();  // no memory left for the box
        }
    }

private:
    // The application object: the one that exists (a test's), else one made here. Qt is given
    // only the program's name, so it reads none of its own options from the command line.
    QApplication& Application() {
        auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
        if (application == nullptr) {
            if (QCoreApplication::instance() != nullptr) {
                throw std::logic_error("the Qt backend needs a QApplication");
            }
            m_programName = ExecutableFileName();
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
    QPointer<QWidget> m_mainWindow;
};

const QtControl& NativeOf(const ControlImpl& impl) {
    const auto* native = dynamic_cast<const QtControl*>(&impl);
    if (native == nullptr) throw std::logic_error("ui::qt: not a control of the Qt backend");
    return *native;
}

}  // namespace

void SetErrorSink(ErrorSink sink) {
    Sink() = std::move(sink);
}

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
