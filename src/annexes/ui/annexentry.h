#pragma once

#include "annexes/core/annexdescriptor.h"
#include "forms/core/shellcontext.h"
#include "forms/ui/entrywindow.h"

namespace sorel::ui {

// Binds an annex's entry window (TFrmAnnexeimaj, TFrmAnnexeIImaj, …) to the annex's rules:
// leaving a field runs its computations and locks, the button beside the withholding type opens
// the type picker, the button beside the beneficiary's identifier the personnel or third-party
// picker. The window shows what the rules return and keeps nothing of its own.
void bindAnnexEntry(EntryWindow& window, const annexes::AnnexDescriptor& annex,
                    ShellContext& context);

}  // namespace sorel::ui
