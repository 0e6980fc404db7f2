#include "settings/SettingsDialog.h"

#include "settings/BodyTableModel.h"
#include "settings/BodyTableView.h"
#include "widgets/BevelPanel.h"
#include "widgets/ErrorReporting.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QVBoxLayout>

#include <string>

namespace nebulor {

namespace {

constexpr int ClientWidth = 427;
constexpr int ClientHeight = 290;
constexpr int ScreenLeft = 362;
constexpr int ScreenTop = 74;

} // namespace

SettingsDialog::SettingsDialog(BodyTable& table, SimulationState& state, QWidget* parent)
    : QDialog(parent), table_(table), state_(state) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Nastavitve"));
    CreateControls();
    resize(ClientWidth, ClientHeight);
    move(ScreenLeft, ScreenTop);
    Guarded(this, [this] { FormCreate(); });
}

SettingsDialog::~SettingsDialog() = default;

void SettingsDialog::CreateControls() {
    using Bevel = BevelPanel::Bevel;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    Panel1 = new BevelPanel(Bevel::Raised, Bevel::None, this);
    Panel1->setFixedHeight(33);
    // The layout fills Panel1's contents, inside its bevel.
    auto* top = new QHBoxLayout(Panel1);
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(0);
    Panel2 = new BevelPanel(Bevel::None, Bevel::Lowered, Panel1);
    Panel2->setFixedWidth(185);
    DodajGumb = new QPushButton(QStringLiteral("Dodaj"), Panel2);
    DodajGumb->setGeometry(2, 3, 89, 25);
    BrisiGumb = new QPushButton(QStringLiteral("Briši"), Panel2);
    BrisiGumb->setGeometry(93, 3, 89, 25);
    StplPanel = new QLabel(QStringLiteral(" Število nebesnih teles: 1"), Panel1);
    StplPanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    StplPanel->setLineWidth(1);
    StplPanel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    top->addWidget(StplPanel, 1);
    top->addWidget(Panel2);
    column->addWidget(Panel1);

    Panel3 = new BevelPanel(Bevel::None, Bevel::None, this);
    Panel3->setFixedHeight(216);
    auto* middle = new QHBoxLayout(Panel3);
    middle->setContentsMargins(0, 0, 0, 0);
    model_ = new BodyTableModel(table_, this);
    TabelaGrid = new BodyTableView(model_, Panel3);
    middle->addWidget(TabelaGrid);
    column->addWidget(Panel3);

    Panel4 = new BevelPanel(Bevel::Raised, Bevel::Lowered, this);
    Panel4->setFixedHeight(41);
    OKGUMB =
        new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("V redu"), Panel4);
    OKGUMB->setGeometry(113, 4, 89, 33);
    OKGUMB->setDefault(true);
    PreklicGumb = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton),
                                  QStringLiteral("Preklic"), Panel4);
    PreklicGumb->setGeometry(225, 4, 89, 33);
    column->addWidget(Panel4);
    column->addStretch(1);

    const std::pair<QWidget*, const char*> named[] = {
        {Panel1, "Panel1"},           {Panel2, "Panel2"},       {DodajGumb, "DodajGumb"},
        {BrisiGumb, "BrisiGumb"},     {StplPanel, "StplPanel"}, {Panel3, "Panel3"},
        {TabelaGrid, "TabelaGrid"},   {Panel4, "Panel4"},       {OKGUMB, "OKGUMB"},
        {PreklicGumb, "PreklicGumb"},
    };
    for (const auto& [widget, name] : named) {
        widget->setObjectName(QLatin1String(name));
    }
    for (QPushButton* button : {DodajGumb, BrisiGumb, OKGUMB, PreklicGumb}) {
        button->setFocusPolicy(Qt::StrongFocus);
    }
    // What a screen reader says besides the captions; the buttons show no tooltips.
    DodajGumb->setAccessibleDescription(QStringLiteral("Doda telo kot zadnji stolpec tabele"));
    BrisiGumb->setAccessibleDescription(QStringLiteral("Odstrani zadnje telo iz tabele"));
    OKGUMB->setAccessibleDescription(QStringLiteral("Sprejme tabelo in nariše začetne položaje teles"));
    PreklicGumb->setAccessibleDescription(QStringLiteral("Vrne tabelo v stanje ob odprtju okna"));
    TabelaGrid->setAccessibleName(QStringLiteral("Tabela teles"));
    TabelaGrid->setAccessibleDescription(QStringLiteral(
        "Vsako telo ima svoj stolpec, vrstice so ime, položaj x in y, hitrost vx in vy, masa m "
        "in polmer r"));
    setTabOrder(DodajGumb, BrisiGumb);
    setTabOrder(BrisiGumb, TabelaGrid);
    setTabOrder(TabelaGrid, OKGUMB);
    setTabOrder(OKGUMB, PreklicGumb);
    // The first control in tab order starts with the focus, as in any form; Qt would give it to OK.
    DodajGumb->setFocus();

    Bind(this, DodajGumb, &QPushButton::clicked, &SettingsDialog::DodajGumbClick);
    Bind(this, BrisiGumb, &QPushButton::clicked, &SettingsDialog::BrisiGumbClick);
    connect(OKGUMB, &QPushButton::clicked, this, &QDialog::accept);
    // The dialog closes with the Cancel result even if the restore failed.
    connect(PreklicGumb, &QPushButton::clicked, this, [this] {
        Guarded(this, [this] { PreklicGumbClick(); });
        reject();
    });
}

void SettingsDialog::FormCreate() {
    InitialiseBodyTable(table_, state_);
    model_->Reload();
}

QString SettingsDialog::CountText() const {
    return QStringLiteral("Število nebesnih teles: ") + QString::number(state_.BodyCount);
}

void SettingsDialog::FormActivate() {
    // The file commands fill the store while the dialog is hidden.
    model_->Reload();
    StplPanel->setText(CountText());
    snapshot_.Take(table_, state_.BodyCount);
    EnableAddAndDelete();
}

void SettingsDialog::DodajGumbClick() {
    int32_t& bodyCount = state_.BodyCount;
    if (bodyCount >= MaxBodies) {
        return;
    }
    bodyCount += 1;
    model_->SetColCount(table_.ColCount() + 1);
    model_->SetCell(bodyCount, HeaderRow, std::to_string(bodyCount));
    StplPanel->setText(CountText());
    EnableAddAndDelete();
}

void SettingsDialog::BrisiGumbClick() {
    if (state_.BodyCount <= 0) {
        return;
    }
    state_.BodyCount -= 1;
    model_->SetColCount(table_.ColCount() - 1);
    StplPanel->setText(CountText());
    EnableAddAndDelete();
}

void SettingsDialog::PreklicGumbClick() {
    snapshot_.Restore(table_, state_.BodyCount);
    model_->Reload();
}

void SettingsDialog::EnableAddAndDelete() {
    DodajGumb->setEnabled(state_.BodyCount < MaxBodies);
    BrisiGumb->setEnabled(state_.BodyCount > 0);
}

void SettingsDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous()) {
        Guarded(this, [this] { FormActivate(); });
    }
}

void SettingsDialog::keyPressEvent(QKeyEvent* event) {
    // Esc presses the Cancel button, which restores the snapshot; closing the window does not.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        PreklicGumb->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace nebulor
