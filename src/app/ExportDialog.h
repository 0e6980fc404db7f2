#pragma once

// The small dialog that comes before an export's file dialog: what the command line takes for that export.

#include "export/ExportRequest.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QSpinBox;

namespace nebulor {

// What the window exports: a table (as --trajectory), a picture (--picture) or a video (--video).
enum class ExportKind { Table, Picture, Video };

class ExportDialog : public QDialog {
    Q_OBJECT
public:
    // The fields start from the defaults' values.
    ExportDialog(ExportKind kind, const ExportRequest& defaults, QWidget* parent);

    // The defaults with the fields' values in place of theirs.
    ExportRequest Request() const;

private:
    QSpinBox* AddCount(QFormLayout& form, const QString& label, const char* name, int minimum, int maximum,
                       int64_t value);
    QCheckBox* AddOption(QFormLayout& form, const QString& label, const char* name, bool checked);
    // The teaching view's choices, as the menu Pogled has them, starting from the defaults' view.
    void AddViewChoices(QFormLayout& form, const QString& trails, const QString& fit);
    // surfaceTrails: Sledi alone may draw the paths on the window's own picture, as a picture's --trails.
    void ReadViewChoices(ExportRequest& request, bool surfaceTrails) const;

    ExportKind kind_;
    ExportRequest defaults_;
    QSpinBox* steps_ = nullptr;
    QSpinBox* every_ = nullptr; // the table's rows or the video's frames
    QComboBox* layout_ = nullptr;
    QCheckBox* elements_ = nullptr;
    QSpinBox* width_ = nullptr;
    QSpinBox* height_ = nullptr;
    QSpinBox* framesPerSecond_ = nullptr;
    QCheckBox* trails_ = nullptr;
    QCheckBox* names_ = nullptr;
    QCheckBox* centreOfMass_ = nullptr;
    QCheckBox* scale_ = nullptr;
    QCheckBox* fit_ = nullptr;
};

} // namespace nebulor
