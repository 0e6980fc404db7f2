/*
 * Shows the dialog that edits the body table: a fixed-size form of three stacked panels, holding
 * the body buttons with the body count, the grid, and OK and Cancel. The grid's model works
 * directly on the shared table, while the body count lives in the shared state. Edit is the way to
 * open the dialog: PrepareToEdit reloads the model, refreshes the count and takes the snapshot
 * that Cancel and Esc restore. OpenAtCell, called before that, picks the starting cell for one
 * opening only. Add and Delete change BodyCount and the model's column count together, keep the
 * buttons' enabled state and focus consistent, and announce the change to screen readers.
 */
#include "settings/SettingsDialog.h"

#include "settings/BodyTableModel.h"
#include "settings/BodyTableView.h"
#include "widgets/Announcer.h"
#include "widgets/BevelPanel.h"
#include "widgets/ErrorReporting.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <string>

namespace nebulor {

namespace {

// The client size and the screen position in pixels, applied by resize and move in the
// constructor.
constexpr int ClientWidth = 427;
constexpr int ClientHeight = 290;
constexpr int ScreenLeft = 362;
constexpr int ScreenTop = 74;

} // namespace

SettingsDialog::SettingsDialog(BodyTable& table, SimulationState& state, QWidget* parent)
    : QDialog(parent), table_(table), state_(state), announcer_(new Announcer(this)) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Nastavitve"));
    CreateControls();
    resize(ClientWidth, ClientHeight);
    move(ScreenLeft, ScreenTop);
    // This runs after CreateControls, because InitialiseTable reloads model_, which is created
    // there.
    Guarded(this, [this] { InitialiseTable(); });
}

SettingsDialog::~SettingsDialog() = default;

void SettingsDialog::CreateControls() {
    using Bevel = BevelPanel::Bevel;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    topPanel_ = new BevelPanel(Bevel::Raised, Bevel::None, this);
    // The fixed panel heights add up to the client height: 33 + 216 + 41 = 290.
    topPanel_->setFixedHeight(33);
    // The layout fills the top panel's contents, inside its bevel.
    auto* top = new QHBoxLayout(topPanel_);
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(0);
    // Placed by the layout to the right of the count label. Its two buttons sit at fixed positions
    // inside it, each 89 pixels wide.
    bodyButtons_ = new BevelPanel(Bevel::None, Bevel::Lowered, topPanel_);
    bodyButtons_->setFixedWidth(185);
    addButton_ = new QPushButton(QStringLiteral("Dodaj"), bodyButtons_);
    addButton_->setGeometry(2, 3, 89, 25);
    deleteButton_ = new QPushButton(QStringLiteral("Briši"), bodyButtons_);
    deleteButton_->setGeometry(93, 3, 89, 25);
    // Replaced by CountText on each PrepareToEdit, AddBody and DeleteBody.
    countLabel_ = new QLabel(QStringLiteral(" Število nebesnih teles: 1"), topPanel_);
    countLabel_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    countLabel_->setLineWidth(1);
    countLabel_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    top->addWidget(countLabel_, 1);
    top->addWidget(bodyButtons_);
    column->addWidget(topPanel_);

    gridPanel_ = new BevelPanel(Bevel::None, Bevel::None, this);
    gridPanel_->setFixedHeight(216);
    auto* middle = new QHBoxLayout(gridPanel_);
    middle->setContentsMargins(0, 0, 0, 0);
    model_ = new BodyTableModel(table_, this);
    grid_ = new BodyTableView(model_, gridPanel_);
    middle->addWidget(grid_);
    column->addWidget(gridPanel_);

    dialogButtons_ = new BevelPanel(Bevel::Raised, Bevel::Lowered, this);
    dialogButtons_->setFixedHeight(41);
    okButton_ = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("V redu"),
                                dialogButtons_);
    okButton_->setGeometry(113, 4, 89, 33);
    okButton_->setDefault(true);
    cancelButton_ = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton),
                                    QStringLiteral("Preklic"), dialogButtons_);
    cancelButton_->setGeometry(225, 4, 89, 33);
    column->addWidget(dialogButtons_);
    // The stretch takes any height beyond the three fixed panels.
    column->addStretch(1);

    // The object names of the old form, by which tests and tools find the controls.
    const std::pair<QWidget*, const char*> named[] = {
        {topPanel_, "Panel1"},          {bodyButtons_, "Panel2"},   {addButton_, "DodajGumb"},
        {deleteButton_, "BrisiGumb"},   {countLabel_, "StplPanel"}, {gridPanel_, "Panel3"},
        {grid_, "TabelaGrid"},          {dialogButtons_, "Panel4"}, {okButton_, "OKGUMB"},
        {cancelButton_, "PreklicGumb"},
    };
    for (const auto& [widget, name] : named) {
        widget->setObjectName(QLatin1String(name));
    }
    // Each button takes the focus by Tab and by click alike.
    for (QPushButton* button : {addButton_, deleteButton_, okButton_, cancelButton_}) {
        button->setFocusPolicy(Qt::StrongFocus);
    }
    // What a screen reader says besides the captions; the buttons show no tooltips.
    addButton_->setAccessibleDescription(QStringLiteral("Doda telo kot zadnji stolpec tabele"));
    deleteButton_->setAccessibleDescription(QStringLiteral("Odstrani zadnje telo iz tabele"));
    okButton_->setAccessibleDescription(QStringLiteral("Sprejme tabelo in nariše začetne položaje teles"));
    cancelButton_->setAccessibleDescription(QStringLiteral("Vrne tabelo v stanje ob odprtju okna"));
    grid_->setAccessibleName(QStringLiteral("Tabela teles"));
    grid_->setAccessibleDescription(QStringLiteral(
        "Vsako telo ima svoj stolpec, vrstice so ime, položaj x in y, hitrost vx in vy, masa m "
        "in polmer r"));
    setTabOrder(addButton_, deleteButton_);
    setTabOrder(deleteButton_, grid_);
    setTabOrder(grid_, okButton_);
    setTabOrder(okButton_, cancelButton_);
    // The first control in tab order starts with the focus, as in any form; Qt would give it to OK.
    addButton_->setFocus();

    Bind(this, addButton_, &QPushButton::clicked, &SettingsDialog::AddBody);
    Bind(this, deleteButton_, &QPushButton::clicked, &SettingsDialog::DeleteBody);
    connect(okButton_, &QPushButton::clicked, this, &QDialog::accept);
    // The dialog closes with the Cancel result even if the restore failed.
    connect(cancelButton_, &QPushButton::clicked, this, [this] {
        Guarded(this, [this] { CancelEdits(); });
        reject();
    });
}

void SettingsDialog::InitialiseTable() {
    // The table and the state are filled first, so the reload then shows them.
    InitialiseBodyTable(table_, state_);
    model_->Reload();
}

QString SettingsDialog::CountText() const {
    // With 3 bodies, for example, this reads "Število nebesnih teles: 3".
    return QStringLiteral("Število nebesnih teles: ") + QString::number(state_.BodyCount);
}

int SettingsDialog::Edit() {
    // Without its snapshot the dialog does not open: a Cancel would give back an older table.
    PrepareToEdit();
    return exec();
}

void SettingsDialog::PrepareToEdit() {
    // The file commands fill the store while the dialog is hidden.
    model_->Reload();
    countLabel_->setText(CountText());
    // The snapshot holds the table and the body count as they were at opening, and CancelEdits
    // brings both back.
    snapshot_.Take(table_, state_.BodyCount);
    EnableAddAndDelete();
    // startCell_ counts in grid places, with the header row and column at 0, hence the - 1 on
    // each. A column beyond the current bodies is ignored: column 4 with 3 bodies opens as usual.
    if (startCell_ && startCell_->Column <= state_.BodyCount) {
        grid_->setCurrentIndex(model_->index(startCell_->Row - 1, startCell_->Column - 1));
        grid_->setFocus(Qt::OtherFocusReason);
    }
    // Cleared so that a later Edit starts normally, unless OpenAtCell is called again.
    startCell_.reset();
}

void SettingsDialog::OpenAtCell(std::optional<TableCell> cell) {
    startCell_ = cell;
}

void SettingsDialog::AddBody() {
    int32_t& bodyCount = state_.BodyCount;
    if (bodyCount >= MaxBodies) {
        return;
    }
    bodyCount += 1;
    // The column count grows with the body count, and the new body's header-row cell gets its
    // number as text: the third body gets "3".
    model_->SetColCount(table_.ColCount() + 1);
    model_->SetCell(bodyCount, HeaderRow, std::to_string(bodyCount));
    countLabel_->setText(CountText());
    EnableAddAndDelete();
    // Adding a fourth body, for example, announces "Dodano telo 4. Število nebesnih teles: 4."
    announcer_->Announce(QStringLiteral("Dodano telo %1. %2.").arg(bodyCount).arg(CountText()));
}

void SettingsDialog::DeleteBody() {
    if (state_.BodyCount <= 0) {
        return;
    }
    state_.BodyCount -= 1;
    // The body count and the column count shrink together, and the removed body's number is the
    // new count + 1.
    model_->SetColCount(table_.ColCount() - 1);
    countLabel_->setText(CountText());
    EnableAddAndDelete();
    announcer_->Announce(QStringLiteral("Izbrisano telo %1. %2.").arg(state_.BodyCount + 1).arg(CountText()));
}

void SettingsDialog::CancelEdits() {
    snapshot_.Restore(table_, state_.BodyCount);
    // The reload makes the grid show the restored table.
    model_->Reload();
}

void SettingsDialog::EnableAddAndDelete() {
    const bool canAdd = state_.BodyCount < MaxBodies;
    const bool canDelete = state_.BodyCount > 0;
    // A button that goes hands the focus to the other, never to a control it was not on, such as a table
    // without a body column.
    if (!canAdd && focusWidget() == addButton_) {
        // The focus is moved before the setEnabled calls below, while the button still holds it.
        deleteButton_->setFocus(Qt::OtherFocusReason);
    }
    if (!canDelete && focusWidget() == deleteButton_) {
        addButton_->setFocus(Qt::OtherFocusReason);
    }
    addButton_->setEnabled(canAdd);
    deleteButton_->setEnabled(canDelete);
}

void SettingsDialog::keyPressEvent(QKeyEvent* event) {
    // Esc presses the Cancel button, which restores the snapshot; closing the window does not.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // click emits clicked, so the same handler runs CancelEdits and then reject.
        cancelButton_->click();
        return;
    }
    // Every other key gets QDialog's own handling.
    QDialog::keyPressEvent(event);
}

} // namespace nebulor
