// ThrowingApp.cpp: a program of the layer whose button handler always throws, so the GUI tests
// can watch from outside how an exception that escapes an event handler is shown.
#include <stdexcept>

#include "ui/Controls.h"
#include "ui/FormReader.h"
#include "ui/Forms.h"

namespace {

class TThrowingForm : public ui::TForm {
public:
    explicit TThrowingForm(ui::TApplication& Owner) : ui::TForm(Owner) {
        ui::FormBinding binding;
        binding.Control(u"Button1", Button1);
        binding.Handler(u"Button1Click", this, &TThrowingForm::Button1Click);
        ui::LoadForm(*this, u"TTHROWINGFORM", binding);
    }

    ui::TButton* Button1 = nullptr;
    void Button1Click(ui::TObject* /*Sender*/) { throw std::runtime_error("Probe failure"); }
};

TThrowingForm* ThrowingForm = nullptr;

}  // namespace

int main() {
    ui::Application->Initialize();
    ui::Application->MainFormOnTaskBar = true;
    ui::Application->CreateForm(ThrowingForm);
    ui::Application->Run();
    return 0;
}
