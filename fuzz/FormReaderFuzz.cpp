// FormReaderFuzz.cpp: arbitrary bytes as a form description: decoded, parsed and bound to a small
// form on the headless backend. Only FormError may come out; no crash, no undefined behaviour,
// no leak. A description that loads is then pressed, resized and checked for sane bounds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "ui/FormReader.h"
#include "ui/Forms.h"
#include "ui/NullBackend.h"

namespace {

class TFuzzForm : public ui::TForm {
public:
    using ui::TForm::TForm;

    ui::TButton* Button1 = nullptr;
    ui::TMemo* Memo1 = nullptr;
    int Clicks = 0;
    void Button1Click(ui::TObject*) { ++Clicks; }
};

void Check(bool condition, const char* what) {
    if (!condition) {
        __builtin_trap();  // libFuzzer reports the input
    }
    (void)what;
}

void Exercise(TFuzzForm& form, std::size_t seed) {
    form.Button1->Click();
    Check(form.Clicks == 1, "OnClick reaches the handler");
    const int sizes[] = {0, 20, 314, 168, static_cast<int>(seed % 5000), 1 << 30};
    for (const int width : sizes) {
        for (const int height : sizes) {
            form.ClientResized(width, height);
            for (const auto& control : form.Controls()) {
                Check(control->Width() >= 0 && control->Height() >= 0, "sizes never negative");
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // Vary the screen with the input so scaling sees odd resolutions too.
    ui::null::SetLogicalDpi(size % 3 == 0 ? 96 : static_cast<int>(72 + size % 200));
    try {
        const std::u16string text = ui::DecodeFormText(bytes, u"fuzz.form");
        ui::TApplication app;
        TFuzzForm form(app);
        ui::FormBinding binding;
        binding.Control(u"Button1", form.Button1);
        binding.Control(u"Memo1", form.Memo1);
        binding.Handler(u"Button1Click", &form, &TFuzzForm::Button1Click);
        ui::LoadFormText(form, text, u"fuzz.form", u"TFuzzForm", binding);
        Check(form.Button1 != nullptr && form.Memo1 != nullptr, "every field is set");
        Exercise(form, size);
    } catch (const ui::FormError& error) {
        Check(error.Line() >= 1 && error.Column() >= 1, "errors name a place");
    }
    return 0;
}
