// MemoLines.h: the line list of a text box (TMemo::Lines), built once over the text primitives
// every memo backend supplies, so all backends answer exactly as the in-memory TextLines does.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "Events.h"
#include "ui/Strings.h"
#include "ui/backend/Backend.h"

namespace ui {

/// TStrings over a memo backend. Keeps no copy of the control's text: every answer is read
/// from the control, so edits by the user show at once.
///
/// Every backend's text is presented the same way: a line break is CR LF, however the native
/// control stores it (MemoImpl::Storage), and a text given to the box has every kind of line
/// break made CR LF first (NormalizeLineBreaks).
///
/// While an event is handled (EventScope), two things are kept for it:
/// - the answer of IndexOf, carried over the lines this list appends itself; nothing else can
///   change the text meanwhile, and the next lookup then needs no new scan;
/// - the rows Add appends: they reach the control together, in one AppendText when the event
///   ends (the user sees only the state after the handler anyway, and a native control redraws
///   for every append). Every answer meanwhile is that of the control's text followed by them.
///   Clear and SetText replace the text at once and drop rows still held.
/// Outside an event every call goes to the control at once.
class MemoLines final : public TStrings, private HeldWork {
public:
    explicit MemoLines(MemoImpl& memo) noexcept : m_memo(memo) {}
    ~MemoLines() override;

    int Count() const override;
    std::u16string Get(int index) const override;
    int IndexOf(std::u16string_view line) const override;
    void Clear() override;
    void Add(std::u16string_view line) override;
    std::u16string Text() const override;
    void SetText(std::u16string_view text) override;

private:
    // Writes the held rows to the control (HeldWork).
    void Complete() override;
    // Calls `visit(line, index)` for each line until it returns true; returns that index or -1.
    template <class Visit>
    int Scan(Visit&& visit) const;
    // Length of the text as the list presents it: the control's and the held rows.
    std::size_t Length() const;
    // The control's text as presented (CR LF breaks): its length, its pieces, its end.
    std::size_t ControlLength() const;
    void ReadControl(const TextReader& read) const;
    std::u16string ControlEnd(std::size_t count) const;
    // Replaces or extends the control's text (presented form in, native form to the control)
    // and checks that it took all of it.
    void WriteControl(std::u16string_view text, const char* what);
    void AppendToControl(std::u16string_view text, const char* what);
    void Forget() const noexcept { m_lookup.Generation = 0; }
    // True when the kept lookup belongs to the event being handled.
    bool Kept() const noexcept;

    MemoImpl& m_memo;
    // Rows appended during the current event, line breaks included, not yet in the control.
    std::u16string m_held;
    // The last lookup within the current event.
    struct Lookup {
        unsigned long Generation = 0;  // 0: nothing kept
        std::u16string Line;
        int Index = -1;
        int Count = 0;           // lines in the text, known when Index is -1
        std::size_t Length = 0;  // text length the answer belongs to
    };
    mutable Lookup m_lookup;
};

/// A text as a text box takes it in: every line break (CR LF, a lone CR or LF, U+2028 LINE
/// SEPARATOR, U+2029 PARAGRAPH SEPARATOR) made CR LF, so what the user sees as a line is one.
std::u16string NormalizeLineBreaks(std::u16string_view text);

/// Text the user put into a box some way of the platform's own (typed, pasted, dropped, from an
/// input method, undo or assistive technology), as the box holds it (its breaks as read,
/// ReadText), made what the box takes: every break a platform shows (CR LF, a lone CR or LF,
/// U+2028, U+2029) made the box's own, as in a text the program gives (NormalizeLineBreaks), so
/// what the user sees as a line is one for the program too. A CR LF box takes CR LF for each
/// (one unit more for a lone one); a one-unit break stays one unit in an LF or paragraph box.
std::u16string TextAsTaken(std::u16string_view native, LineBreakStorage storage);

/// A normalised text with its CR LF breaks as `storage` writes them.
std::u16string ToNativeBreaks(std::u16string_view text, LineBreakStorage storage);

/// Appends the native `piece` to `out` with its breaks as CR LF.
void AppendPresented(std::u16string& out, std::u16string_view piece, LineBreakStorage storage);

}  // namespace ui
