#include "app/MainWindow.h"

namespace nebulor {

void MainWindow::Odpri1Click() { StopRun(); }
void MainWindow::Shrani1Click() { StopRun(); }
void MainWindow::Shranikot1Click() { StopRun(); }

} // namespace nebulor
