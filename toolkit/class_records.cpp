#include "toolkit/class_records.h"

#include "toolkit/toolkit_state.h"

namespace {

constexpr uint16_t kSchema = 0xFFFF;

// The size of a class is recorded here once the class is defined; nothing
// reads it.
constexpr uint32_t kSizeNotRecorded = 0;

}  // namespace

GwClassRecord TObjectClassRecord = {"TObject", sizeof(TObject), kSchema, 0, nullptr, nullptr};
GwClassRecord GwWidgetClassRecord = {"GwWidget", kSizeNotRecorded, kSchema, 0, &TObjectClassRecord, nullptr};
GwClassRecord GwCompositeClassRecord = {"GwComposite", kSizeNotRecorded, kSchema, 0, &GwWidgetClassRecord, nullptr};
GwClassRecord GwConstraintClassRecord = {"GwConstraint",          kSizeNotRecorded, kSchema, 0,
                                         &GwCompositeClassRecord, nullptr};
GwClassRecord GwBulletinBoardClassRecord = {"GwBulletinBoard",        kSizeNotRecorded, kSchema, 0,
                                            &GwConstraintClassRecord, nullptr};
GwClassRecord GwRowColumnClassRecord = {"GwRowColumn", kSizeNotRecorded, kSchema, 0, &GwConstraintClassRecord, nullptr};
GwClassRecord GwRadioBoxClassRecord = {"GwRadioBox", kSizeNotRecorded, kSchema, 0, &GwRowColumnClassRecord, nullptr};
GwClassRecord GwCheckBoxClassRecord = {"GwCheckBox", kSizeNotRecorded, kSchema, 0, &GwRowColumnClassRecord, nullptr};
GwClassRecord GwFrameClassRecord = {"GwFrame", kSizeNotRecorded, kSchema, 0, &GwCompositeClassRecord, nullptr};
GwClassRecord GwPaneClassRecord = {"GwPane", kSizeNotRecorded, kSchema, 0, &GwConstraintClassRecord, nullptr};
GwClassRecord GwBorderClassRecord = {"GwBorder", kSizeNotRecorded, kSchema, 0, &GwConstraintClassRecord, nullptr};
GwClassRecord GwShadowBorderClassRecord = {"GwShadowBorder",         kSizeNotRecorded, kSchema, 0,
                                           &GwConstraintClassRecord, nullptr};
GwClassRecord GwLabelClassRecord = {"GwLabel", kSizeNotRecorded, kSchema, 0, &GwWidgetClassRecord, nullptr};
GwClassRecord GwShellClassRecord = {"GwShell", kSizeNotRecorded, kSchema, 0, &GwCompositeClassRecord, nullptr};
GwClassRecord GwPlainShellClassRecord = {"GwPlainShell", kSizeNotRecorded, kSchema, 0, &GwShellClassRecord, nullptr};
GwClassRecord GwDialogShellClassRecord = {"GwDialogShell", kSizeNotRecorded, kSchema, 0, &GwShellClassRecord, nullptr};
GwClassRecord GwApplicationShellClassRecord = {"GwApplicationShell", kSizeNotRecorded, kSchema, 0,
                                               &GwShellClassRecord,  nullptr};
GwClassRecord GwTitleShellClassRecord = {"GwTitleShell", kSizeNotRecorded, kSchema, 0, &GwShellClassRecord, nullptr};
GwClassRecord GwWindowThinLabelClassRecord = {"GwWindowThinLabel",  kSizeNotRecorded, kSchema, 0,
                                              &GwWidgetClassRecord, nullptr};
GwClassRecord GwThinTitleShellClassRecord = {"GwThinTitleShell",  kSizeNotRecorded, kSchema, 0,
                                             &GwShellClassRecord, nullptr};
GwClassRecord GwCascadeButtonClassRecord = {"GwCascadeButton",    kSizeNotRecorded, kSchema, 0,
                                            &GwWidgetClassRecord, nullptr};
GwClassRecord GwMenuClassRecord = {"GwMenu", kSizeNotRecorded, kSchema, 0, &GwRowColumnClassRecord, nullptr};
GwClassRecord GwMenuBarClassRecord = {"GwMenuBar", kSizeNotRecorded, kSchema, 0, &GwMenuClassRecord, nullptr};
GwClassRecord GwPulldownMenuClassRecord = {"GwPulldownMenu", kSizeNotRecorded, kSchema, 0, &GwMenuClassRecord, nullptr};
GwClassRecord GwMenuShellClassRecord = {"GwMenuShell", kSizeNotRecorded, kSchema, 0, &GwShellClassRecord, nullptr};

void RegisterToolkitClasses() {
    if (g_Toolkit.classesRegistered) return;
    g_Toolkit.classesRegistered = true;

    // The order is observable through the list; keep it.
    GwClassRecord* const order[] = {
        &GwConstraintClassRecord,
        &GwBulletinBoardClassRecord,
        &GwRowColumnClassRecord,
        &GwRadioBoxClassRecord,
        &GwCheckBoxClassRecord,
        &GwFrameClassRecord,
        &GwPaneClassRecord,
        &GwBorderClassRecord,
        &GwShadowBorderClassRecord,
        &GwLabelClassRecord,
        &TObjectClassRecord,
        &GwWidgetClassRecord,
        &GwCompositeClassRecord,
        &GwShellClassRecord,
        &GwPlainShellClassRecord,
        &GwDialogShellClassRecord,
        &GwApplicationShellClassRecord,
        &GwTitleShellClassRecord,
        &GwWindowThinLabelClassRecord,
        &GwThinTitleShellClassRecord,
        &GwCascadeButtonClassRecord,
        &GwMenuClassRecord,
        &GwMenuBarClassRecord,
        &GwPulldownMenuClassRecord,
        &GwMenuShellClassRecord,
    };
    for (GwClassRecord* record : order) RegisterClass(record);
}
