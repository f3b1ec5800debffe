// MemoLines.h: the line list of a text box (TMemo::Lines), built once over the text primitives
// every memo backend supplies, so all backends answer exactly as the in-memory TextLines does.
#pragma once

#include <string>
#include <string_view>

#include "Backend.h"
#include "ui/Strings.h"

namespace ui {

/// TStrings over a memo backend. Keeps no copy of the text: every answer is read from the
/// control, so edits by the user show at once. While an event is handled (EventScope), the
/// answer of IndexOf is kept and carried over the lines this list appends itself; nothing else
/// can change the text meanwhile, and the next lookup then needs no new scan.
class MemoLines final : public TStrings {
public:
    explicit MemoLines(MemoImpl& memo) noexcept : m_memo(memo) {}

    int Count() const override;
    std::u16string Get(int index) const override;
    int IndexOf(std::u16string_view line) const override;
    void Clear() override;
    void Add(std::u16string_view line) override;
    std::u16string Text() const override;
    void SetText(std::u16string_view text) override;

private:
    // Calls `visit(line, index)` for each line until it returns true; returns that index or -1.
    template <class Visit>
    int Scan(Visit&& visit) const;
    void Forget() const noexcept { m_lookup.Generation = 0; }
    // True when the kept lookup belongs to the event being handled.
    bool Kept() const noexcept;

    MemoImpl& m_memo;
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

}  // namespace ui
