#include "app/MainWindow.h"

namespace nebulor {

void MainWindow::Nastavitve1Click() { StopRun(); }

} // namespace nebulor
