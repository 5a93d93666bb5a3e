#pragma once

#include "forms/core/entrydefinition.h"
#include "forms/core/listdefinition.h"
#include "forms/core/listquery.h"

namespace sorel {

// Withholding types: the list TFrmtyperetenue, its entry window and the picker
// TFrmtyperetenueselect (whose caller chooses the rows, for instance one annex's types).
ListDefinition withholdingTypeList();
EntryDefinition withholdingTypeEntry();
ListDefinition withholdingTypePicker();
// The page footers of the declaration, on the second page of the type list.
ListDefinition pageFooterList();
EntryDefinition pageFooterEntry();

// Third parties: the list TFrmtiersgrille, the entry window TFrmtiersmaj, the picker
// TFrmtiersselect.
ListDefinition thirdPartyList();
EntryDefinition thirdPartyEntry();
ListDefinition thirdPartyPicker();

// Personnel: the list TFrmpersonnel, the entry window TFrmpersonnelmaj, the picker
// TFrmPERSONNELselect.
ListDefinition personnelList();
EntryDefinition personnelEntry();
ListDefinition personnelPicker();

// The withholding types of one annex (1 to 7), as the annex entry windows give them to the
// type picker: Annexe VII lists every type.
Statement typesOfAnnex(int annex);

}  // namespace sorel
