/*
 * Hands the three account record classes to RegisterItemClass, one call for each type.
 */
#include "records/accounts/accounts.h"

#include "records/accounts/cash_acc.h"
#include "records/accounts/pos_acc.h"
#include "records/accounts/trd_acc.h"

void RegisterAccountClasses()
{
    RegisterItemClass<TCashAcc>();
    RegisterItemClass<TTrdAcc>();
    RegisterItemClass<TPosAcc>();
}
