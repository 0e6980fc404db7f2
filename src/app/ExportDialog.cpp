/*
 * Builds the small form shown before an export's file dialog, with fields chosen by the kind.
 * Every kind gets a step count; a table adds the row spacing, layout and orbital elements, a
 * picture adds its size and view choices, and a video adds the frame spacing, frame rate, size and
 * view choices. Each field starts from the defaults the dialog was given, clamped into its box's
 * range. Request copies those defaults and overwrites only the fields this kind showed.
 * ReadViewChoices then sends the trails either to the window's own picture or to the teaching
 * view.
 */
#include "app/ExportDialog.h"

#include "video/VideoFormat.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace nebulor {

namespace {

// Spin boxes hold an int, so this is the highest count any box can take.
constexpr int MaxCount = std::numeric_limits<int>::max();

// A caption's text as a screen reader says it: without the accelerator's mark and the colon.
QString Spoken(QString caption) {
    caption.remove(QLatin1Char('&'));
    // Only a trailing colon is dropped, so a checkbox caption without one, such as "Imena in
    // &barve", keeps all its other text.
    if (caption.endsWith(QLatin1Char(':'))) {
        caption.chop(1);
    }
    return caption;
}

QString Title(ExportKind kind) {
    switch (kind) {
    case ExportKind::Table:
        return QStringLiteral("Izvozi tabelo");
    case ExportKind::Picture:
        return QStringLiteral("Izvozi sliko");
    // Video is the only kind left here; the title also becomes the dialog's accessible name.
    default:
        return QStringLiteral("Izvozi video");
    }
}

} // namespace

ExportDialog::ExportDialog(ExportKind kind, const ExportRequest& defaults, QWidget* parent)
    : QDialog(parent), kind_(kind), defaults_(defaults) {
    setObjectName(QStringLiteral("ExportDialog"));
    setWindowTitle(Title(kind));
    auto* form = new QFormLayout;
    // The step count is in every kind's form, and it gets focus with its text selected, so typing
    // replaces the number at once.
    steps_ = AddCount(*form, QStringLiteral("Število &korakov:"), "Koraki", 1, MaxCount, defaults.Steps);
    // A video has a size limit of its own, separate from a picture's; the width and height boxes
    // both use it.
    const int maxSide = kind == ExportKind::Video ? VideoSettings::MaxSide : ExportRequest::MaxSide;
    switch (kind) {
    case ExportKind::Table:
        every_ =
            AddCount(*form, QStringLiteral("Korakov med &vrsticami:"), "Razmik", 1, MaxCount, defaults.Every);
        layout_ = new QComboBox;
        layout_->setObjectName(QStringLiteral("Razporeditev"));
        layout_->addItem(QStringLiteral("dolga: vrstica za vsako telo v koraku"),
                         static_cast<int>(TableLayout::Long));
        layout_->addItem(QStringLiteral("široka: vrstica za vsak korak"),
                         static_cast<int>(TableLayout::Wide));
        // The items' data is the layout enum as an int, so findData picks the default's item and
        // Request casts the data back.
        layout_->setCurrentIndex(layout_->findData(static_cast<int>(defaults.Layout)));
        layout_->setAccessibleName(QStringLiteral("Razporeditev"));
        form->addRow(QStringLiteral("&Razporeditev:"), layout_);
        elements_ = AddOption(*form, QStringLiteral("Tirni &elementi in izmerjeni obhodni čas"), "Elementi",
                              defaults.Elements);
        break;
    case ExportKind::Picture:
        width_ = AddCount(*form, QStringLiteral("Š&irina v slikovnih pikah:"), "Sirina", 1, maxSide,
                          defaults.Width);
        height_ = AddCount(*form, QStringLiteral("&Višina v slikovnih pikah:"), "Visina", 1, maxSide,
                           defaults.Height);
        AddViewChoices(*form, QStringLiteral("&Sledi"), QStringLiteral("&Prilagodi povečavo vsem telesom"));
        break;
    case ExportKind::Video:
        // The minimum is 0 here, unlike the other counts, so that the special text can stand for
        // it.
        every_ = AddCount(*form, QStringLiteral("Korakov med &sličicami:"), "Razmik", 0, MaxCount,
                          defaults.FrameEvery);
        // 0: as many that the video lasts about ten seconds, as without --every.
        every_->setSpecialValueText(QStringLiteral("samodejno"));
        framesPerSecond_ = AddCount(*form, QStringLiteral("Sličic na s&ekundo:"), "Sekunda", 1,
                                    VideoSettings::MaxFramesPerSecond, defaults.FramesPerSecond);
        width_ = AddCount(*form, QStringLiteral("Š&irina v slikovnih pikah:"), "Sirina", 1, maxSide,
                          defaults.Width);
        height_ = AddCount(*form, QStringLiteral("&Višina v slikovnih pikah:"), "Visina", 1, maxSide,
                           defaults.Height);
        // S is the frames'.
        AddViewChoices(*form, QStringLiteral("Sle&di"),
                       QStringLiteral("&Prilagodi povečavo vsem telesom v celem videu"));
        break;
    }

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("V redu"));
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("VreduGumb"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Prekliči"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("PreklicGumb"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    setAccessibleName(windowTitle());
    steps_->setFocus();
    steps_->selectAll();
}

QSpinBox* ExportDialog::AddCount(QFormLayout& form, const QString& label, const char* name, int minimum,
                                 int maximum, int64_t value) {
    auto* box = new QSpinBox;
    box->setObjectName(QLatin1String(name));
    box->setRange(minimum, maximum);
    // The value is clamped while still 64-bit, before it is narrowed: a default of 5000000000
    // steps becomes MaxCount instead of wrapping when cast to int.
    box->setValue(static_cast<int>(std::clamp<int64_t>(value, minimum, maximum)));
    box->setAccessibleName(Spoken(label));
    form.addRow(label, box);
    return box;
}

void ExportDialog::AddViewChoices(QFormLayout& form, const QString& trails, const QString& fit) {
    // Sledi starts checked when the defaults ask for trails in either form, on the window's
    // picture or in the view.
    trails_ = AddOption(form, trails, "Sledi", defaults_.Trails || defaults_.View.Trails);
    names_ = AddOption(form, QStringLiteral("Imena in &barve"), "Imena", defaults_.View.Names);
    centreOfMass_ =
        AddOption(form, QStringLiteral("&Težiščni sistem"), "Tezisce", defaults_.View.CentreOfMass);
    scale_ = AddOption(form, QStringLiteral("&Merilo"), "Merilo", defaults_.View.Scale);
    fit_ = AddOption(form, fit, "Prilagodi", defaults_.Fit);
}

void ExportDialog::ReadViewChoices(ExportRequest& request, bool surfaceTrails) const {
    // Sledi alone draws the paths on the window's own picture, as --trails, unless the window shows its view
    // (zoomed or moved too); any other choice draws the teaching view, as --view, the paths in it. A video
    // has no paths of the window's picture: Sledi is always the view's.
    const bool inView = names_->isChecked() || centreOfMass_->isChecked() || scale_->isChecked() ||
                        fit_->isChecked() || !defaults_.View.IsPlain() || !surfaceTrails;
    // For a picture with only Sledi checked and a plain default view, inView is false, so Trails
    // is set and View.Trails cleared; checking Merilo as well swaps the two.
    request.Trails = trails_->isChecked() && !inView;
    request.View.Trails = trails_->isChecked() && inView;
    request.View.Names = names_->isChecked();
    request.View.CentreOfMass = centreOfMass_->isChecked();
    request.View.Scale = scale_->isChecked();
    request.Fit = fit_->isChecked();
}

QCheckBox* ExportDialog::AddOption(QFormLayout& form, const QString& label, const char* name, bool checked) {
    auto* box = new QCheckBox(label);
    box->setObjectName(QLatin1String(name));
    box->setChecked(checked);
    box->setAccessibleName(Spoken(label));
    // A checkbox gets a row of its own, its caption as its text, with nothing in the label column.
    form.addRow(box);
    return box;
}

ExportRequest ExportDialog::Request() const {
    // Starting from the defaults keeps every field this kind does not show, such as the output
    // paths.
    ExportRequest request = defaults_;
    // Only the steps box exists for every kind; each case below reads just the boxes its kind
    // built, since the others stay null.
    request.Steps = steps_->value();
    switch (kind_) {
    case ExportKind::Table:
        request.Every = every_->value();
        request.Layout = static_cast<TableLayout>(layout_->currentData().toInt());
        request.Elements = elements_->isChecked();
        break;
    case ExportKind::Picture: {
        request.Width = width_->value();
        request.Height = height_->value();
        // true: a picture may draw Sledi alone on the window's own picture, while a video passes
        // false, so its paths always go into the view.
        ReadViewChoices(request, true);
        break;
    }
    case ExportKind::Video:
        // 0 is the automatic spacing shown as "samodejno".
        request.FrameEvery = every_->value();
        request.FramesPerSecond = framesPerSecond_->value();
        request.Width = width_->value();
        request.Height = height_->value();
        ReadViewChoices(request, false);
        break;
    }
    return request;
}

} // namespace nebulor
