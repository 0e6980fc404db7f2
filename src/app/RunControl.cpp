#include "app/MainWindow.h"

namespace nebulor {

void MainWindow::StartGumbClick() {}
void MainWindow::StopGumbClick() {}
void MainWindow::Timer1Timer() {}
void MainWindow::HitrostAnimacijeChange() {}

} // namespace nebulor
