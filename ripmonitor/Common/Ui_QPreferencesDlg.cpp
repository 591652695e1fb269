/*
 * Lays out the preferences form on a caller's dialog and wires its OK and Cancel buttons. setupUi
 * creates the widgets from the outside in: dialog layout, group box, grid, then the grid's rows,
 * with the tab order and the texts last. It neither loads nor stores a setting; the caller fills
 * the fields and reads them back through the public pointers. retranslateUi sets texts only, so
 * running it again leaves entered values alone, but it must not run before setupUi.
 */
#include "Ui_QPreferencesDlg.h"

#include <QMetaObject>

namespace {

QFont FormFont()
{
    QFont font("Helvetica Neue");
    font.setPointSize(11);
    return font;
}

// Returns the widget with its own type, so it can be created, named and stored in one expression.
// W needs setObjectName and setFont; layouts have no font and are therefore named directly.
template <typename W> W* Named(W* widget, const char* name)
{
    widget->setObjectName(name);
    widget->setFont(FormFont());
    return widget;
}

} // namespace

void Ui_QPreferencesDlg::setupUi(QDialog* dialog)
{
    dialog->setObjectName("QPreferencesDlg");
    // Only a starting size: the layout's size constraint replaces the minimum set below and
    // enlarges the dialog if its contents need more than 423 by 222.
    dialog->resize(423, 222);
    dialog->setMinimumSize(0, 0);
    dialog->setMaximumSize(999999, 9999999);

    dialogLayout = new QVBoxLayout(dialog);
    dialogLayout->setObjectName("dialogLayout");
    // Never smaller than its contents need: a text is never cut.
    dialogLayout->setSizeConstraint(QLayout::SetMinimumSize);

    group_Options_ctrl = Named(new QGroupBox(dialog), "group_Options_ctrl");
    auto* groupLayout = new QVBoxLayout(group_Options_ctrl);
    groupLayout->setObjectName("groupLayout");
    dialogLayout->addWidget(group_Options_ctrl);

    gridLayoutWidget = new QWidget(group_Options_ctrl);
    gridLayoutWidget->setObjectName("gridLayoutWidget");
    // Changes a copy of the widget's current font, so only the point size is set here and the
    // family stays the inherited one.
    QFont small = gridLayoutWidget->font();
    small.setPointSize(11);
    gridLayoutWidget->setFont(small);
    groupLayout->addWidget(gridLayoutWidget);
    gridLayout = new QGridLayout(gridLayoutWidget);
    gridLayout->setObjectName("gridLayout");
    gridLayout->setContentsMargins(0, 0, 0, 0);

    // With Maximum the size hint is the upper limit, so the spin boxes stay narrow although their
    // column stretches. With Minimum the hint is the lower limit, so a button can widen but its
    // text keeps its room.
    const QSizePolicy fixed(QSizePolicy::Maximum, QSizePolicy::Fixed);
    const QSizePolicy button(QSizePolicy::Minimum, QSizePolicy::Fixed);
    label_cpu_ctrl = Named(new QLabel(gridLayoutWidget), "label_cpu_ctrl");
    gridLayout->addWidget(label_cpu_ctrl, 0, 0);
    spin_cpu_ctrl = Named(new QSpinBox(gridLayoutWidget), "spin_cpu_ctrl");
    // The box clamps what it is given: setting 128 shows 99, and reading it back gives 99.
    spin_cpu_ctrl->setRange(0, 99);
    spin_cpu_ctrl->setSizePolicy(fixed);
    gridLayout->addWidget(spin_cpu_ctrl, 0, 1);
    label_memory_ctrl = Named(new QLabel(gridLayoutWidget), "label_memory_ctrl");
    gridLayout->addWidget(label_memory_ctrl, 1, 0);
    spin_memory_ctrl = Named(new QSpinBox(gridLayoutWidget), "spin_memory_ctrl");
    // Without this call the box would keep Qt's default upper limit of 99. Larger values are
    // clamped here too: 16384 becomes 9999.
    spin_memory_ctrl->setRange(0, 9999);
    spin_memory_ctrl->setSizePolicy(fixed);
    gridLayout->addWidget(spin_memory_ctrl, 1, 1);
    // The check box stands in the label column, as it also names the folder field beside it.
    // Nothing in this form ties its state to that field or its button.
    hotfolderCheckBox = Named(new QCheckBox(gridLayoutWidget), "hotfolderCheckBox");
    gridLayout->addWidget(hotfolderCheckBox, 2, 0);
    hotFolderlineEdit = Named(new QLineEdit(gridLayoutWidget), "hotFolderlineEdit");
    gridLayout->addWidget(hotFolderlineEdit, 2, 1);
    hotFolderPushButton = Named(new QPushButton(gridLayoutWidget), "hotFolderPushButton");
    hotFolderPushButton->setSizePolicy(button);
    gridLayout->addWidget(hotFolderPushButton, 2, 2);

    label_output_ctrl = Named(new QLabel(gridLayoutWidget), "label_output_ctrl");
    gridLayout->addWidget(label_output_ctrl, 3, 0);
    outputFolderLineEdit = Named(new QLineEdit(gridLayoutWidget), "outputFolderLineEdit");
    gridLayout->addWidget(outputFolderLineEdit, 3, 1);
    outputFolderPushButton = Named(new QPushButton(gridLayoutWidget), "outputFolderPushButton");
    outputFolderPushButton->setSizePolicy(button);
    gridLayout->addWidget(outputFolderPushButton, 3, 2);

    label_sources_ctrl = Named(new QLabel(gridLayoutWidget), "label_sources_ctrl");
    // Keeps the label beside the list's first row instead of halfway down its height.
    label_sources_ctrl->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    gridLayout->addWidget(label_sources_ctrl, 4, 0);
    // Named sets the font before the height limit below is measured, so the limit follows the
    // form's font: a line height of 14 pixels gives 5 * 14 = 70, frame included.
    sourceFoldersList = Named(new QListWidget(gridLayoutWidget), "sourceFoldersList");
    sourceFoldersList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // A folder too long for the list shows its end, its own name.
    sourceFoldersList->setTextElideMode(Qt::ElideLeft);
    // A few rows high: the list scrolls beyond them.
    sourceFoldersList->setMaximumHeight(sourceFoldersList->fontMetrics().height() * 5);
    gridLayout->addWidget(sourceFoldersList, 4, 1);
    auto* sourceButtons = new QVBoxLayout;
    sourceButtons->setObjectName("sourceButtons");
    sourceFolderAddPushButton = Named(new QPushButton(gridLayoutWidget), "sourceFolderAddPushButton");
    sourceFolderAddPushButton->setSizePolicy(button);
    sourceButtons->addWidget(sourceFolderAddPushButton);
    sourceFolderRemovePushButton = Named(new QPushButton(gridLayoutWidget), "sourceFolderRemovePushButton");
    sourceFolderRemovePushButton->setSizePolicy(button);
    sourceButtons->addWidget(sourceFolderRemovePushButton);
    // The stretch takes the spare height below the buttons and so holds both at the top of the
    // cell.
    sourceButtons->addStretch();
    gridLayout->addLayout(sourceButtons, 4, 2);
    // Only the middle column takes extra width, so a wider dialog gives longer folder fields.
    gridLayout->setColumnStretch(1, 1);

    label = Named(new QLabel(dialog), "label");
    label->setWordWrap(true);
    dialogLayout->addWidget(label);

    buttonBox = Named(new QDialogButtonBox(dialog), "buttonBox");
    buttonBox->setOrientation(Qt::Horizontal);
    // Qt supplies the texts of these buttons and orders them by platform, which is why
    // retranslateUi does not set them.
    buttonBox->setStandardButtons(QDialogButtonBox::Cancel | QDialogButtonBox::Ok);
    dialogLayout->addWidget(buttonBox);

    // Each call puts its second widget straight after its first, so the calls form a chain. A new
    // field needs a pair with each neighbour, in chain order.
    QWidget::setTabOrder(spin_cpu_ctrl, spin_memory_ctrl);
    QWidget::setTabOrder(spin_memory_ctrl, hotfolderCheckBox);
    QWidget::setTabOrder(hotfolderCheckBox, hotFolderlineEdit);
    QWidget::setTabOrder(hotFolderlineEdit, hotFolderPushButton);
    QWidget::setTabOrder(hotFolderPushButton, outputFolderLineEdit);
    QWidget::setTabOrder(outputFolderLineEdit, outputFolderPushButton);
    QWidget::setTabOrder(outputFolderPushButton, sourceFoldersList);
    QWidget::setTabOrder(sourceFoldersList, sourceFolderAddPushButton);
    QWidget::setTabOrder(sourceFolderAddPushButton, sourceFolderRemovePushButton);

    retranslateUi(dialog);
    // accept and reject close the dialog with their result code; saving the values is left to the
    // caller.
    QObject::connect(buttonBox, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttonBox, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    // Needs the object names set above. A slot named on_buttonBox_accepted would run in addition
    // to the connection to accept.
    QMetaObject::connectSlotsByName(dialog);
}

void Ui_QPreferencesDlg::retranslateUi(QDialog* dialog)
{
    const auto tr = [](const char* text) { return QCoreApplication::translate("QPreferencesDlg", text); };
    dialog->setWindowTitle(tr("Preferences"));
    group_Options_ctrl->setTitle(tr("Options"));
    label_cpu_ctrl->setText(tr("CPU's number:"));
    label_memory_ctrl->setText(tr("Max. memory:"));
    hotfolderCheckBox->setText(tr("Hot folder"));
    hotFolderPushButton->setText(tr("..."));
    label_output_ctrl->setText(tr("Output folder:"));
    outputFolderPushButton->setText(tr("..."));
    label_sources_ctrl->setText(tr("Source folders:"));
    sourceFolderAddPushButton->setText(tr("Add..."));
    sourceFolderRemovePushButton->setText(tr("Remove"));
    label->setText(tr("Changes will have effect after restart the application."));
}
