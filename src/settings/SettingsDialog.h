#pragma once

#include "simulation/BodyTable.h"
#include "simulation/SimulationState.h"
#include "simulation/TableSnapshot.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace nebulor {

class BevelPanel;
class BodyTableModel;
class BodyTableView;

// Form2 "Nastavitve": the modal editor of the body table. Created once, hidden, at start-up and kept
// until the end, so the table and the snapshot persist from one opening to the next. It edits the
// table and BodyCount; it converts nothing.
class SettingsDialog : public QDialog {
    Q_OBJECT
public:
    SettingsDialog(BodyTable& table, SimulationState& state, QWidget* parent = nullptr);
    ~SettingsDialog() override;

    // Runs each time the dialog opens.
    void FormActivate();
    void DodajGumbClick();
    void BrisiGumbClick();
    void PreklicGumbClick();

    // "Število nebesnih teles: " and BodyCount.
    QString CountText() const;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FormCreate();
    void CreateControls();
    // BodyCount stays within 0..MaxBodies.
    void EnableAddAndDelete();

    BodyTable& table_;
    SimulationState& state_;
    TableSnapshot snapshot_;
    BodyTableModel* model_ = nullptr;

    BevelPanel* Panel1 = nullptr;
    BevelPanel* Panel2 = nullptr;
    QPushButton* DodajGumb = nullptr;
    QPushButton* BrisiGumb = nullptr;
    QLabel* StplPanel = nullptr;
    BevelPanel* Panel3 = nullptr;
    BodyTableView* TabelaGrid = nullptr;
    BevelPanel* Panel4 = nullptr;
    QPushButton* OKGUMB = nullptr;
    QPushButton* PreklicGumb = nullptr;
};

} // namespace nebulor
