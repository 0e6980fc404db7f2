#pragma once

#include "simulation/BodyTable.h"
#include "simulation/SimulationState.h"
#include "simulation/TableLoading.h"
#include "simulation/TableSnapshot.h"

#include <QDialog>

#include <optional>

class QLabel;
class QPushButton;

namespace nebulor {

class Announcer;
class BevelPanel;
class BodyTableModel;
class BodyTableView;

// The settings dialog, "Nastavitve": the modal editor of the body table. Created once, hidden, at start-up
// and kept until the end, so the table and the snapshot persist from one opening to the next. It edits the
// table and BodyCount; it converts nothing.
class SettingsDialog : public QDialog {
    Q_OBJECT
public:
    SettingsDialog(BodyTable& table, SimulationState& state, QWidget* parent = nullptr);
    ~SettingsDialog() override;

    // The Settings command's opening: PrepareToEdit, then the dialog, modal, until it closes; its result.
    // Shown again by the window system while it is open (restored from an icon, say), the dialog prepares
    // nothing again, so Cancel still gives back the table of this opening.
    int Edit();
    // The table as the store holds it, the count, and the Cancel snapshot: once per opening.
    void PrepareToEdit();
    void AddBody();
    void DeleteBody();
    void CancelEdits();

    // "Število nebesnih teles: " and BodyCount.
    QString CountText() const;

    // The next opening puts the focus on this cell of the table (table coordinates), where a conversion
    // failed, if the cell is still there; none: where it was.
    void OpenAtCell(std::optional<TableCell> cell);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void InitialiseTable();
    void CreateControls();
    // BodyCount stays within 0..MaxBodies.
    void EnableAddAndDelete();

    BodyTable& table_;
    SimulationState& state_;
    TableSnapshot snapshot_;
    BodyTableModel* model_ = nullptr;
    Announcer* announcer_ = nullptr;
    std::optional<TableCell> startCell_;

    BevelPanel* topPanel_ = nullptr;
    BevelPanel* bodyButtons_ = nullptr;
    QPushButton* addButton_ = nullptr;
    QPushButton* deleteButton_ = nullptr;
    QLabel* countLabel_ = nullptr;
    BevelPanel* gridPanel_ = nullptr;
    BodyTableView* grid_ = nullptr;
    BevelPanel* dialogButtons_ = nullptr;
    QPushButton* okButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
};

} // namespace nebulor
