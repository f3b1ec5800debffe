// Unit1.cpp: the main window, built from its form description, and the format probe.
#include "Unit1.h"

#include <array>
#include <cstdint>

#include "FormatDisp.h"
#include "ui/FormReader.h"
#include "ui/Format.h"

// Formats one integer through four templates when the button is pressed and lists each template
// beside its result. The form's constructor binds the controls and the handler by name first,
// because loading the form takes that binding.
TForm1* Form1 = nullptr;

namespace {

constexpr std::int32_t SampleValue = 12345;

struct Probe {
    std::u16string_view Template;
    int Arguments;
};

constexpr std::array<Probe, 4> kProbes{{
    {u"%d", 1},
    {u"%d%d", 2},
    {u"%d%d%d", 3},
    {u"%d %d  %d", 3},
}};

}  // namespace

void ProbeFormats(ui::TStrings& Memo) {
    const ui::FormatArg sample(SampleValue);
    const std::array<ui::FormatArg, 3> samples{sample, sample, sample};
    for (const Probe& probe : kProbes) {
        // The span covers the first Arguments samples, so a probe may ask for at most 3; "%d%d"
        // takes two and gives 1234512345.
        const std::u16string result = ui::Format(
            probe.Template, std::span(samples.data(), static_cast<std::size_t>(probe.Arguments)));
        AddFormatResult(Memo, probe.Template, result);
    }
}

TForm1::TForm1(ui::TApplication& Owner) : ui::TForm(Owner) {
    ui::FormBinding binding;
    binding.Control(u"Button1", Button1);
    binding.Control(u"Memo1", Memo1);
    binding.Handler(u"Button1Click", this, &TForm1::Button1Click);
    ui::LoadForm(*this, u"TFORM1", binding);
}

void TForm1::Button1Click(ui::TObject* /*Sender*/) {
    ProbeFormats(Memo1->Lines());
}
