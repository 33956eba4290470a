// Registration of the user classes and the users' share of the current-user
// lookups.
#include "records/users/user.h"
#include "records/users/user_lookup.h"

#include "core/model/cur_user_parts.h"
#include "core/model/item_group.h"

namespace {

constexpr uint32_t kUsersGID = 5;

class TUsers : public TUserLookup {
public:
    TUser* FindUser(const std::string& nick) const override
    {
        TItemGroup* group = TItemGroup::Find(kUsersGID);
        if (!group)
            return nullptr;
        // Every publication to the trading API library asks for the current
        // user: the user last found answers while the group still holds it
        // by its ID (so it is alive), under the same nick, and the group has
        // neither gained nor lost a record.
        if (Last.Group == group && Last.Count == group->GetCount() && Last.Nick == nick &&
            group->FindItem(Last.ID) == Last.User && Last.User->Nick() == nick)
            return Last.User;
        for (int i = 0; i < group->GetCount(); ++i)
            if (auto* user = dynamic_cast<TUser*>(group->Item(i)); user && user->Nick() == nick) {
                Last = {group, group->GetCount(), user->ID(), user, nick};
                return user;
            }
        return nullptr;
    }
    bool UserAdmin(const TUser& user) const override
    {
        auto* broker = dynamic_cast<const TBrokUser*>(&user);
        return broker && broker->Admin();
    }
    bool UserDll(const TUser& user) const override { return user.Dll(); }

private:
    struct TFound {
        TItemGroup* Group = nullptr;
        int Count = 0;
        uint32_t ID = 0;
        TUser* User = nullptr; // read only once the group names it by ID
        std::string Nick;
    };
    mutable TFound Last;
};

const TUsers users;

} // namespace

TUser* FindUserByNick(const std::string& nick) { return users.FindUser(nick); }

void RegisterUserClasses()
{
    RegisterItemClass<TRootUser>();
    RegisterItemClass<TOperUser>();
    RegisterItemClass<TBrokUser>();
    RegisterItemClass<TTradUser>();
    RegisterItemClass<TItradUser>();
    RegisterItemClass<TConfUser>();
    SetUserLookup(&users);
}
