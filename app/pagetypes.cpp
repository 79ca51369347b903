// Every settings page the tab host can create: one row per page class.
#include "paraform.h"

const std::vector<ParaPageType>& builtInParaPageTypes()
{
    static const std::vector<ParaPageType> types = {
    };
    return types;
}
