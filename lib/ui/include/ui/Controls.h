// Controls.h: the components a form is made of. The core keeps every property; a backend object
// (created through Backend, see ui/backend/Backend.h) mirrors them onto native controls.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/Strings.h"

namespace ui {

class ControlImpl;
class ButtonImpl;
class MemoImpl;
class FormImpl;
class MemoLines;
class TApplication;
class TForm;

/// Root of the component classes; only identity and a virtual destructor.
class TObject {
public:
    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    virtual ~TObject() = default;
};

using TNotifyEvent = std::function<void(TObject* Sender)>;

/// A colour: 0x00BBGGRR, or a system colour (kSystemColor | index of the system's colour table).
using TColor = std::uint32_t;
inline constexpr TColor kSystemColor = 0x80000000u;
inline constexpr TColor clWindowText = kSystemColor | 8;
inline constexpr TColor clBtnFace = kSystemColor | 15;
inline constexpr TColor clWindow = kSystemColor | 5;

/// The system colours the layer knows by name; each backend maps them to its platform's own.
/// The numbers are the values stored with kSystemColor.
enum class TSystemColor : std::uint8_t { Window = 5, WindowText = 8, ButtonFace = 15 };
/// The named system colour that `color` stands for; empty for an RGB colour. A system colour of
/// another number is a button face, the form's default.
std::optional<TSystemColor> SystemColorOf(TColor color) noexcept;
/// Red, green and blue of an RGB colour (0x00BBGGRR).
struct TRgb {
    std::uint8_t Red = 0;
    std::uint8_t Green = 0;
    std::uint8_t Blue = 0;
    bool operator==(const TRgb&) const = default;
};
TRgb RgbOf(TColor color) noexcept;

/// Character sets a font may ask for. The stored numbers are those of the form description
/// (GDI's); each backend maps the names to its platform's own notion of a script.
enum class TFontCharset : std::uint8_t { Ansi = 0, Default = 1, ShiftJis = 128 };

enum TFontStyle : std::uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

struct TFont {
    std::u16string Name = u"Tahoma";
    int Height = -11;  ///< negative: character height in pixels, as GDI
    TFontCharset Charset = TFontCharset::Default;
    TColor Color = clWindowText;
    std::uint8_t Style = 0;  ///< TFontStyle bits
    bool operator==(const TFont&) const = default;
};

enum class TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
enum TAnchorKind : std::uint8_t { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };
using TAnchors = std::uint8_t;
enum class TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };
enum class TPosition {
    poDesigned,
    poDefault,
    poDefaultPosOnly,
    poDefaultSizeOnly,
    poScreenCenter,
    poDesktopCenter,
    poMainFormCenter,
    poOwnerFormCenter
};

struct TRect {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    bool operator==(const TRect&) const = default;
};

/// A child control of a form. Bounds are in the form's client coordinates, in pixels once the
/// form has been loaded (design units before scaling).
class TControl : public TObject {
public:
    ~TControl() override;

    const std::u16string& Name() const noexcept { return m_name; }
    void SetName(std::u16string_view name);
    TForm& Parent() const noexcept { return m_parent; }

    const TRect& Bounds() const noexcept { return m_bounds; }
    void SetBounds(const TRect& bounds);
    int Left() const noexcept { return m_bounds.Left; }
    int Top() const noexcept { return m_bounds.Top; }
    int Width() const noexcept { return m_bounds.Width; }
    int Height() const noexcept { return m_bounds.Height; }

    int TabOrder() const noexcept { return m_tabOrder; }
    void SetTabOrder(int order);
    TAlign Align() const noexcept { return m_align; }
    void SetAlign(TAlign align);
    TAnchors Anchors() const noexcept { return m_anchors; }
    void SetAnchors(TAnchors anchors);
    const TFont& Font() const noexcept { return m_font; }
    void SetFont(const TFont& font);
    bool ParentFont() const noexcept { return m_parentFont; }
    void SetParentFont(bool parentFont);

    void SetFocus();
    bool Focused() const;

    /// The backend object behind this control.
    virtual ControlImpl& Impl() const = 0;

protected:
    explicit TControl(TForm& parent);

private:
    friend class TForm;
    // Places the control where Align and Anchors put it; the anchor reference stays.
    void PlaceByLayout(const TRect& bounds);
    // Re-applies Align and Anchors against the parent's current client size (once it is loaded).
    void Arrange();

    TForm& m_parent;
    std::u16string m_name;
    TRect m_bounds;
    // Bounds last set by code or the form description, and the client size they were set
    // against: Align and Anchors are applied from these, so shrinking and growing loses nothing.
    TRect m_anchorBounds;
    int m_anchorClientWidth = 0;
    int m_anchorClientHeight = 0;
    int m_tabOrder = -1;
    TAlign m_align = TAlign::alNone;
    TAnchors m_anchors = akLeft | akTop;
    TFont m_font;
    bool m_parentFont = true;
};

/// A push button.
class TButton final : public TControl {
public:
    explicit TButton(TForm& parent);
    ~TButton() override;

    const std::u16string& Caption() const noexcept { return m_caption; }
    void SetCaption(std::u16string_view caption);

    /// Called for every press (mouse, Space, Enter while focused).
    TNotifyEvent OnClick;
    /// Does what a press does. The handler may change the form; nothing of this button is read
    /// after it returns.
    void Click();

    ControlImpl& Impl() const override;

private:
    std::unique_ptr<ButtonImpl> m_impl;
    std::u16string m_caption;
};

/// A multi-line, editable text box.
class TMemo final : public TControl {
public:
    explicit TMemo(TForm& parent);
    ~TMemo() override;

    /// The text box's lines; edits by the user show here at once.
    TStrings& Lines() const;
    TScrollStyle ScrollBars() const noexcept { return m_scrollBars; }
    void SetScrollBars(TScrollStyle scrollBars);
    bool WordWrap() const noexcept { return m_wordWrap; }
    void SetWordWrap(bool wordWrap);

    ControlImpl& Impl() const override;

private:
    std::unique_ptr<MemoImpl> m_impl;
    std::unique_ptr<MemoLines> m_lines;  // over m_impl: declared after it, so it goes first
    TScrollStyle m_scrollBars = TScrollStyle::ssNone;
    bool m_wordWrap = true;
};

}  // namespace ui
