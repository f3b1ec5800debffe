// Unit1.h: the main window and its format probe.
#pragma once

#include "ui/Controls.h"
#include "ui/Forms.h"

/// The format probe: formats the sample value through each template and writes the table rows
/// into Memo.
void ProbeFormats(ui::TStrings& Memo);

class TForm1 : public ui::TForm {
public:
    explicit TForm1(ui::TApplication& Owner);

    ui::TButton* Button1 = nullptr;
    ui::TMemo* Memo1 = nullptr;
    void Button1Click(ui::TObject* Sender);
};

extern TForm1* Form1;
