#pragma once
// The run-time class records of the toolkit's classes. Each class with a
// record returns it from TObject::ClassRecord; classes without one answer
// with their nearest base's.
#include "toolkit/object.h"

extern GwClassRecord TObjectClassRecord;
extern GwClassRecord GwWidgetClassRecord;
extern GwClassRecord GwCompositeClassRecord;
extern GwClassRecord GwConstraintClassRecord;
extern GwClassRecord GwBulletinBoardClassRecord;
extern GwClassRecord GwRowColumnClassRecord;
extern GwClassRecord GwRadioBoxClassRecord;
extern GwClassRecord GwCheckBoxClassRecord;
extern GwClassRecord GwFrameClassRecord;
extern GwClassRecord GwPaneClassRecord;
extern GwClassRecord GwBorderClassRecord;
extern GwClassRecord GwShadowBorderClassRecord;
extern GwClassRecord GwLabelClassRecord;
extern GwClassRecord GwShellClassRecord;
extern GwClassRecord GwPlainShellClassRecord;
extern GwClassRecord GwDialogShellClassRecord;
extern GwClassRecord GwApplicationShellClassRecord;
extern GwClassRecord GwTitleShellClassRecord;
extern GwClassRecord GwWindowThinLabelClassRecord;
extern GwClassRecord GwThinTitleShellClassRecord;
extern GwClassRecord GwCascadeButtonClassRecord;
extern GwClassRecord GwMenuClassRecord;
extern GwClassRecord GwMenuBarClassRecord;
extern GwClassRecord GwPulldownMenuClassRecord;
extern GwClassRecord GwMenuShellClassRecord;

// Links every record into the global list, in one fixed order, once per
// process (again after resetToolkitState). The list ends up in the reverse
// order, "GwMenuShell" first.
void RegisterToolkitClasses();
