/*
 * Defines the run-time description of the toolkit's classes and hands the records to the class
 * registry. The records point from derived class to base, so code holding one can walk up to
 * TObject without C++ type information. RegisterToolkitClasses passes their addresses to
 * RegisterClass one by one, guarded by a flag in g_Toolkit. A new class needs its definition here,
 * its extern declaration in the header and a place in the registration order.
 */
#include "toolkit/class_records.h"

#include "toolkit/choice_boxes.h"
#include "toolkit/composite.h"
#include "toolkit/geometry_managers.h"
#include "toolkit/label.h"
#include "toolkit/menus.h"
#include "toolkit/shell.h"
#include "toolkit/thin_title.h"
#include "toolkit/toolkit_state.h"
#include "toolkit/widget.h"

namespace {

constexpr uint16_t kSchema = 0xFFFF;

}  // namespace

// Each record: the class's name, the size of its objects and its direct base.
#define CLASS_RECORD(name, base) GwClassRecord name##ClassRecord = {#name, sizeof(name), kSchema, 0, base, nullptr}

// The root of the hierarchy: its null base is what ends a walk up the chain.
CLASS_RECORD(TObject, nullptr);
CLASS_RECORD(GwWidget, &TObjectClassRecord);
CLASS_RECORD(GwComposite, &GwWidgetClassRecord);
CLASS_RECORD(GwConstraint, &GwCompositeClassRecord);
CLASS_RECORD(GwBulletinBoard, &GwConstraintClassRecord);
CLASS_RECORD(GwRowColumn, &GwConstraintClassRecord);
CLASS_RECORD(GwRadioBox, &GwRowColumnClassRecord);
CLASS_RECORD(GwCheckBox, &GwRowColumnClassRecord);
CLASS_RECORD(GwFrame, &GwCompositeClassRecord);
CLASS_RECORD(GwPane, &GwConstraintClassRecord);
CLASS_RECORD(GwBorder, &GwConstraintClassRecord);
CLASS_RECORD(GwShadowBorder, &GwConstraintClassRecord);
CLASS_RECORD(GwLabel, &GwWidgetClassRecord);
CLASS_RECORD(GwShell, &GwCompositeClassRecord);
CLASS_RECORD(GwPlainShell, &GwShellClassRecord);
CLASS_RECORD(GwDialogShell, &GwShellClassRecord);
CLASS_RECORD(GwApplicationShell, &GwShellClassRecord);
CLASS_RECORD(GwTitleShell, &GwShellClassRecord);
CLASS_RECORD(GwWindowThinLabel, &GwWidgetClassRecord);
CLASS_RECORD(GwThinTitleShell, &GwShellClassRecord);
CLASS_RECORD(GwCascadeButton, &GwWidgetClassRecord);
CLASS_RECORD(GwMenu, &GwRowColumnClassRecord);
CLASS_RECORD(GwMenuBar, &GwMenuClassRecord);
// The chain from here runs GwMenu, GwRowColumn, GwConstraint, GwComposite, GwWidget, TObject. The
// macro does not compare the base with the C++ one, so a change of inheritance has to be repeated
// here.
CLASS_RECORD(GwPulldownMenu, &GwMenuClassRecord);
CLASS_RECORD(GwMenuShell, &GwShellClassRecord);

#undef CLASS_RECORD

void RegisterToolkitClasses() {
    // A second call must not link a record again, as it is already in the list.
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
