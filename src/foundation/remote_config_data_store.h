#pragma once
// The eight values that remote configuration tunes, each with a compiled-in default that
// holds until the one fetch of the run succeeds. Readers use Instance()->X.Value at the
// moment of use and never wait for the fetch. The stage list is also kept in the settings
// store, so a list fetched in one run is in force from the start of the next. A remote
// value not of its key's kind, or outside its range (foundation/value_bounds.h), is named
// in a warning and the current value stays.
//
// Threads: everything runs on the main thread except the dependency-check continuation,
// which the client may run on its worker thread; from there it calls SetDefaults() and
// FetchValues(). SetDefaults() off the main thread reads no field: it posts its whole body
// to the main thread. The fields and the settings store are only touched there.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/singleton.h"
#include "platform/core/checked_number.h"
#include "platform/core/event.h"
#include "platform/services/remote_config_client.h"

namespace herd {

class RemoteConfigDataStore : public SingletonComponent<RemoteConfigDataStore> {
public:
    template <class T>
    class RemoteConfigDataSet {
    public:
        RemoteConfigDataSet(std::string propertyName, T value) :
            PropertyName(std::move(propertyName)), Value(std::move(value)) {}
        std::string PropertyName;  // the remote key
        T Value;
    };

    RemoteConfigDataStore();
    ~RemoteConfigDataStore() override;

    RemoteConfigDataSet<int> SensitiveType;
    RemoteConfigDataSet<std::vector<int>> StageIdList;
    RemoteConfigDataSet<bool> RoomIntercept;
    RemoteConfigDataSet<int> RoomInterceptTiming;
    RemoteConfigDataSet<int> InterstitalSpan;
    RemoteConfigDataSet<std::string> PushIcon;
    RemoteConfigDataSet<std::vector<int>> PresentGetSpan;
    RemoteConfigDataSet<int> ResultRewardButtonPattern;
    // Raised on the main thread after each successful activation; starts empty.
    Event<> OnFetched;

    bool IsAlreadyFetched() const { return _isAlreadyFetched; }

    // Only the store itself calls these.
    void SetDefaults();
    void ApplyValues();
    RemoteConfigTask<void> FetchValues();

    // The client every store uses from its start step on; the app installs one made by
    // CreateRemoteConfigClient(address, &PostToWorld), tests a FakeRemoteConfigClient.
    // With none installed a store makes its own without an address (its fetch fails, so
    // every value keeps its default), owned by that store so that it never outlives the
    // world it posts to. Main thread only.
    static void SetClient(std::shared_ptr<RemoteConfigClient> client);
    static std::shared_ptr<RemoteConfigClient> Client();
    // Posts to World::Current()'s main-thread queue; dropped when no world exists, so a
    // client that is shut down after the last world cannot take the process down.
    static void PostToWorld(std::function<void()> work);

protected:
    void Start() override;

private:
    struct MainContext;

    void _Delay();
    void OnDependenciesChecked(const RemoteConfigTask<DependencyStatus>& task);
    void SetDefaultsOnMainThread();
    void LoadStoredStageIdList();
    // Takes the ids that have a stage template; `source` names the value in the warning.
    void TakeStageIdList(std::vector<int> ids, const std::string& source);
    void FetchComplete(const RemoteConfigTask<void>& fetchTask);
    void OnActivated(const RemoteConfigInfo& info);
    void ApplyValue(RemoteConfigDataSet<std::vector<int>>& dataSet);
    void ApplyValue(RemoteConfigDataSet<int>& dataSet, IntRange range);
    void ApplyValue(RemoteConfigDataSet<bool>& dataSet);
    void ApplyValue(RemoteConfigDataSet<std::string>& dataSet);
    void PostToMainContext(std::function<void()> work);
    RemoteConfigClient& ClientRef();

    std::shared_ptr<MainContext> _mainContext;
    bool _isAlreadyFetched = false;
    std::shared_ptr<RemoteConfigClient> _client;
};

}  // namespace herd
