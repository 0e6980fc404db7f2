#pragma once

#include "app/AppState.h"

#include <QDialog>

#include <array>
#include <cstdint>
#include <string>

class QLabel;
class QPushButton;

namespace nebulor {

class BevelPanel;
class BodyTableModel;
class BodyTableView;

// Form2 "Nastavitve": the modal editor of the body table. Created once, hidden, at start-up and kept
// until the end, so the table and the snapshot persist from one opening to the next.
class SettingsDialog : public QDialog {
    Q_OBJECT
public:
    // A snapshot cell holds at most this many bytes of the cell's text.
    static constexpr std::size_t SnapshotCellLength = 15;

    explicit SettingsDialog(AppState& state, QWidget* parent = nullptr);
    ~SettingsDialog() override;

    // Runs each time the dialog opens.
    void FormActivate();
    void DodajGumbClick();
    void BrisiGumbClick();
    void PreklicGumbClick();

    // "Število nebesnih teles: " and BodyCount.
    QString CountText() const;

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

    // Rows 1..7 of bodies 1..25 as they were when the dialog last opened (row 0 unused).
    PerBody<std::array<std::string, BodyTable::RowCount>> TableSnapshot;
    int32_t SnapshotCount = 0;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FormCreate();
    void CreateControls();
    // BodyCount stays within 0..MaxBodies.
    void EnableAddAndDelete();

    AppState& state_;
    BodyTableModel* model_ = nullptr;
};

} // namespace nebulor
