/*
 * Picks what to hand to the player by asking it what it plays now; nothing is queued, so a dropped
 * sound is lost.
 */
#include "windows/deal_sound.h"

#include "core/model/item_group.h"
#include "settings/vars.h"

void TDealSound::Play(const std::string& fileName, bool forced)
{
    std::string file = fileName;
    if (!forced) {
        if (TItemGroup::InFirstUpdate())
            return;
        if (Player.Playing()) {
            if (Player.FileName() == Settings.SndFile6 || !Settings.Snd6)
                return;
            file = Settings.SndFile6;
        }
    }
    Player.Play(file);
}
