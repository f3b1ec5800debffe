// QtAccessible.h: how assistive technology sees the form window.
#pragma once

namespace ui::qt {

/// Makes every form window a window for assistive technology (AT-SPI "frame") instead of the
/// client area Qt reports for a plain top-level widget; the window keeps its caption as its
/// name. Installs Qt's interface factory once per process; later calls do nothing.
void InstallAccessibleFactory();

}  // namespace ui::qt
