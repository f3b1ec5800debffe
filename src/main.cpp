// main.cpp: start-up: the application object, the main window, the event loop.
#include "Unit1.h"
#include "ui/Forms.h"

int main() {
    ui::Application->Initialize();
    ui::Application->MainFormOnTaskBar = true;
    ui::Application->CreateForm(Form1);
    ui::Application->Run();
    return 0;
}
