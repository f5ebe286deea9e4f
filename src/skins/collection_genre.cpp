/*
 * Binds tiles to skins at start and then repaints them from events. A tap travels from tile to
 * page to _selectSbj, which both moves the outline here and calls Select() on the collection. The
 * collection's own selection stream leads to the same SelectItem(), so a change made elsewhere
 * shows too. Unlock changes arrive as a whole map and are applied to every tile.
 */
#include "skins/collection_genre.h"

#include <string>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "skins/collection_item.h"
#include "skins/collection_page.h"
#include "skins/skin_collection.h"

namespace herd {

HERD_COMPONENT(CollectionGenre) { r.Field("Pages", &CollectionGenre::Pages); }

namespace {

bool StateOf(const std::map<int, bool>& states, int id) {
    // An id missing from the map reads as locked, the same as one stored as false.
    auto it = states.find(id);
    return it != states.end() && it->second;
}

}  // namespace

void CollectionGenre::Start() {
    SkinCollection* skins = SkinCollection::Singleton.Get();
    if (!skins) {
        Log::Error("CollectionGenre on \"" + GetGameObject().Name() +
                   "\": the scene has no SkinCollection; the book is empty");
        return;
    }
    Init(skins->SkinSetList(), skins->UnlockedStates(), skins->SelectedSkinId());
    GameObject& self = GetGameObject();
    skins->OnSelectedIdChanged().Subscribe([this](int id) { SelectItem(id); }).AddTo(self);
    _selectSbj.Subscribe([this](int id) { SelectItem(id); }).AddTo(self);
    skins->OnUnlockedStatesChanged()
        .Subscribe([this](const SkinCollection::UnlockMap& map) { SetUnlockState(*map); })
        .AddTo(self);
    _selectSbj
        .Subscribe([](int id) {
            if (SkinCollection* collection = SkinCollection::Singleton.Get()) collection->Select(id);
        })
        .AddTo(self);
}

// Flattens the pages in order and skips empty references, so an index counts existing tiles: with
// two pages of 6, index 6 is the first tile of the second page. Init() pairs skins with tiles by
// this index.
std::vector<CollectionItem*> CollectionGenre::Tiles() const {
    std::vector<CollectionItem*> tiles;
    for (const Ref<CollectionPage>& page : Pages) {
        if (const CollectionPage* p = page.Get()) {
            for (const Ref<CollectionItem>& tile : p->Items()) {
                if (CollectionItem* item = tile.Get()) tiles.push_back(item);
            }
        }
    }
    return tiles;
}

void CollectionGenre::Init(const std::vector<PlayerSkinSet>& skinSetList, const std::map<int, bool>& unlockedStates,
                           int selectedId) {
    const std::vector<CollectionItem*> tiles = Tiles();
    // A tile without a skin keeps an id no skin has, so the unlock map never shows it.
    for (CollectionItem* tile : tiles) {
        tile->ItemId = kNoSkin;
        tile->GetGameObject().SetActive(false);
    }
    if (skinSetList.size() > tiles.size()) {
        Log::Error("CollectionGenre on \"" + GetGameObject().Name() + "\": " + std::to_string(skinSetList.size()) +
                   " skins and " + std::to_string(tiles.size()) + " tiles; the last skins are not shown");
    }
    for (size_t i = 0; i < skinSetList.size() && i < tiles.size(); ++i) {
        CollectionItem& tile = *tiles[i];
        const PlayerSkinSet& skin = skinSetList[i];
        tile.ItemId = skin.Id;
        tile.SetIcon(skin.CollectionIcon);
        tile.GetGameObject().SetActive(true);
        tile.SetSelected(skin.Id == selectedId);
        tile.SetSkinActive(StateOf(unlockedStates, skin.Id));
    }
    for (const Ref<CollectionPage>& page : Pages) {
        if (CollectionPage* p = page.Get()) {
            // Each call of Init() adds one more subscription per page, so a second call would make
            // every tap arrive twice.
            p->OnSelected().Subscribe([this](int id) { _selectSbj.OnNext(id); }).AddTo(p->GetGameObject());
        }
    }
}

void CollectionGenre::SelectItem(int selectedId) {
    for (CollectionItem* tile : Tiles()) tile->SetSelected(tile->ItemId == selectedId);
}

// Being in the map decides whether a tile is visible, and the value whether it is unlocked: with
// {0: true, 3: false}, the tile of skin 0 is open, that of skin 3 shows its lock, and that of skin
// 5 is hidden.
void CollectionGenre::SetUnlockState(const std::map<int, bool>& dic) {
    for (CollectionItem* tile : Tiles()) {
        tile->GetGameObject().SetActive(dic.count(tile->ItemId) > 0);
        tile->SetSkinActive(StateOf(dic, tile->ItemId));
    }
}

}  // namespace herd
