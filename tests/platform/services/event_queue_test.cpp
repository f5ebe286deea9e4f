// The durable analytics queue and the events the desktop SDKs keep in it and in the file.
#include "platform/services/event_queue.h"

#include <gmock/gmock.h>

#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "platform/core/log.h"
#include "platform/services/queued_analytics.h"
#include "support/temp_dir.h"

namespace herd {
namespace {

using ::testing::HasSubstr;

// Tests the durable queue and the analytics layer that feeds it. An event becomes one JSON text
// with its own id, which is stored in a SQLite database and, when no collector is set, also
// written as a line of a file; the tests read both back and compare ids, order and content. Faults
// are produced by a second database connection that drops the table or adds a trigger, or by a
// plain file standing where a folder is needed. Captured log lines then show that a lasting fault
// is reported once and not for each event.
std::vector<std::string> Ids(const std::vector<QueuedEvent>& events) {
    std::vector<std::string> ids;
    for (const QueuedEvent& e : events) ids.push_back(e.id);
    return ids;
}

class EventQueueTest : public ::testing::Test {
protected:
    std::string Path() const { return dir_.File("analytics.db"); }
    testing::TempDir dir_;
    // Capturing starts before a test body creates its queue, so messages from opening the database
    // are seen as well.
    LogCapture log_;
};

TEST_F(EventQueueTest, KeepsEventsInOrderUntilRemovedAcrossReopening) {
    std::string install;
    {
        // This queue lives in a scope of its own and is closed before the second one opens, so
        // what is read back comes from the disk.
        EventQueue queue(Path());
        install = queue.InstallId();
        for (const char* id : {"a", "b", "c", "d"})
            EXPECT_TRUE(queue.Append(QueuedEvent{id, std::string("{\"id\":\"") + id + "\"}"}));
        // A retry of the same event is kept once.
        EXPECT_TRUE(queue.Append(QueuedEvent{"b", "{}"}));
        // Four, not five: the second "b" was answered with true but added no row. A sender may
        // therefore repeat an Append without checking first.
        EXPECT_EQ(queue.Count(), 4u);
        EXPECT_EQ(Ids(queue.Oldest(2)), (std::vector<std::string>{"a", "b"}));
        // An id that is not in the queue does not make Remove fail, so a list of ids that is
        // partly out of date still works.
        EXPECT_TRUE(queue.Remove({"b", "nobody"}));
    }
    EventQueue reopened(Path());
    EXPECT_EQ(reopened.InstallId(), install);
    // The form of a version 4 UUID: the third group starts with the version digit 4, and the
    // fourth with 8, 9, a or b for the variant.
    EXPECT_THAT(install,
                ::testing::MatchesRegex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}"));
    const std::vector<QueuedEvent> left = reopened.Oldest(10);
    EXPECT_EQ(Ids(left), (std::vector<std::string>{"a", "c", "d"}));
    EXPECT_EQ(left[0].json, "{\"id\":\"a\"}");
    // Neither the repeated event nor the unknown id is worth a log line.
    EXPECT_TRUE(log_.Lines().empty());
}

TEST_F(EventQueueTest, AFullQueueDropsItsOldestWithAWarning) {
    EventQueue queue(Path(), 3);
    for (const char* id : {"e0", "e1", "e2", "e3", "e4"}) queue.Append({id, "{}"});
    EXPECT_EQ(Ids(queue.Oldest(10)), (std::vector<std::string>{"e2", "e3", "e4"}));
    // Events arrive one by one, so each overflow drops a single row: e3 pushes out e0 and e4
    // pushes out e1.
    EXPECT_TRUE(log_.Contains("analytics queue " + Path() + " holds more than 3 events; dropped the oldest 1"));
}

TEST_F(EventQueueTest, AQueueThatCannotBeOpenedLogsOnceAndThePlayGoesOn) {
    // A plain file as the parent of the path makes opening fail for every user, which taking away
    // folder permissions would not do for root.
    testing::WriteFile(dir_.File("file"), "not a folder");
    const std::string path = dir_.File("file") + "/analytics.db";
    EventQueue queue(path);
    EXPECT_FALSE(queue.IsOpen());
    EXPECT_FALSE(queue.Append(QueuedEvent{"a", "{}"}));
    EXPECT_FALSE(queue.Append(QueuedEvent{"b", "{}"}));
    EXPECT_TRUE(queue.Oldest(5).empty());
    EXPECT_EQ(queue.Count(), 0u);
    // An install id is given even without a database, so events can still be labelled with one.
    EXPECT_FALSE(queue.InstallId().empty());
    const auto errors = log_.Texts(LogLevel::Error);
    // The error belongs to the opening; the two refused appends add none of their own.
    ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(log_.Texts());
    EXPECT_THAT(errors[0], HasSubstr("analytics queue " + path + " cannot be opened ("));
}

// Another hand changes the database under the running game.
void Vandalise(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    // A fatal assertion leaves only this helper, not the test that called it.
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // The queue keeps its own connection open meanwhile, so it meets the change at its next
    // statement.
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

TEST_F(EventQueueTest, AQueueThatCannotBeWrittenLogsOnceAndSaysWhenItWorksAgain) {
    EventQueue queue(Path());
    ASSERT_TRUE(queue.Append(QueuedEvent{"a", "{}"}));
    Vandalise(Path(), "DROP TABLE events");
    EXPECT_FALSE(queue.Append(QueuedEvent{"b", "{}"}));
    EXPECT_FALSE(queue.Append(QueuedEvent{"c", "{}"}));
    const auto errors = log_.Texts(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(log_.Texts());
    EXPECT_THAT(errors[0], HasSubstr("analytics queue " + Path() + " cannot be written (no such table: events)"));
    // The same table is put back by hand, and the queue under test is not reopened in between.
    Vandalise(
        Path(),
        "CREATE TABLE events (seq INTEGER PRIMARY KEY AUTOINCREMENT, id TEXT UNIQUE NOT NULL, json TEXT NOT NULL)");
    // The first write that works again ends the fault and is logged, so a later fault would stand
    // out as a new one.
    EXPECT_TRUE(queue.Append(QueuedEvent{"d", "{}"}));
    EXPECT_TRUE(log_.Contains("analytics queue " + Path() + " keeps events again"));
    // "a" went with the dropped table, and "b" and "c" were refused and not held in memory for
    // later, so only "d" is there.
    EXPECT_EQ(Ids(queue.Oldest(5)), std::vector<std::string>{"d"});
}

TEST(RandomUuidTest, TenThousandAreDistinct) {
    std::set<std::string> ids;
    for (int i = 0; i < 10'000; ++i) ids.insert(RandomUuid());
    // A set drops repeats, so any collision would make it smaller than the number of calls.
    EXPECT_EQ(ids.size(), 10'000u);
}

struct JsonCase {
    const char* name;
    AnalyticsEvent event;
    const char* json;
};

// GoogleTest finds this by argument type and prints the name in failure messages in place of the
// raw bytes of the struct.
void PrintTo(const JsonCase& c, std::ostream* os) { *os << c.name; }

class EventJsonTest : public ::testing::TestWithParam<JsonCase> {};

TEST_P(EventJsonTest, CarriesIdInstallTimeNameParametersAndProgression) {
    // Id, install and time are passed in, so the result is fixed and can be compared as text, the
    // order of the keys included.
    EXPECT_EQ(QueuedAnalytics::EventJson(GetParam().event, "ID", "INSTALL", 1700000000123), GetParam().json);
}

// Parameters are written as {} even when there are none. A progression uses its first part as the
// name as well as in the progression list. In the last case the byte 0xFF is not valid UTF-8, so
// it is replaced by U+FFFD, the bytes EF BF BD, and the event is kept.
INSTANTIATE_TEST_SUITE_P(
    Kinds, EventJsonTest,
    ::testing::Values(
        JsonCase{
            "Named", AnalyticsEvent::Named("inst_shown_1"),
            R"({"id":"ID","install":"INSTALL","time":1700000000123,"kind":"event","name":"inst_shown_1","parameters":{}})"},
        JsonCase{
            "WithValue", AnalyticsEvent::WithValue("level_end", "level", 7),
            R"({"id":"ID","install":"INSTALL","time":1700000000123,"kind":"event","name":"level_end","parameters":{"level":7}})"},
        JsonCase{
            "Progression", AnalyticsEvent::Progression(ProgressionStatus::Complete, "Level_007", "Level_Progress"),
            R"({"id":"ID","install":"INSTALL","time":1700000000123,"kind":"progression","name":"Level_007","parameters":{},"status":"complete","progression":["Level_007","Level_Progress"]})"},
        JsonCase{"BadBytes", AnalyticsEvent::Named("a\xff"),
                 "{\"id\":\"ID\",\"install\":\"INSTALL\",\"time\":1700000000123,\"kind\":\"event\",\"name\":"
                 "\"a\xEF\xBF\xBD\",\"parameters\":{}}"}),
    [](const auto& info) { return std::string(info.param.name); });

class QueuedAnalyticsTest : public ::testing::Test {
protected:
    // The upload options stay unset, which means no collector, so events also go to the file. The
    // default limit of 1 << 20 bytes is 1 MiB, far above what the short tests write.
    QueuedAnalytics::Options Options(uintmax_t fileMaxBytes = uintmax_t{1} << 20) const {
        QueuedAnalytics::Options options;
        options.queuePath = dir_.File("analytics.db");
        options.filePath = dir_.File("analytics.jsonl");
        options.fileMaxBytes = fileMaxBytes;
        return options;
    }
    std::vector<nlohmann::json> FileLines(const std::string& name) const {
        std::vector<nlohmann::json> lines;
        std::istringstream in(testing::ReadFile(dir_.File(name)));
        // A line cut short would make parse throw and fail the test, so this also checks that
        // whole lines were written.
        for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
        return lines;
    }
    testing::TempDir dir_;
    LogCapture log_;
};

TEST_F(QueuedAnalyticsTest, WithoutACollectorEveryEventIsQueuedAndWrittenToTheFile) {
    QueuedAnalytics analytics(Options());
    analytics.AddProgressionEvent(ProgressionStatus::Complete, "Level_001", "Level_Progress");
    analytics.LogEvent("level_end", "level", 1);
    analytics.LogEvent("level_end_4");
    // The analytics object is still alive here, so each line must have reached the file without
    // waiting for it to close.
    const auto lines = FileLines("analytics.jsonl");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["progression"], nlohmann::json({"Level_001", "Level_Progress"}));
    EXPECT_EQ(lines[1]["parameters"]["level"], 1);
    EXPECT_EQ(lines[2]["name"], "level_end_4");
    const std::vector<QueuedEvent> queued = analytics.Queue().Oldest(10);
    ASSERT_EQ(queued.size(), 3u);
    // Queue and file must hold the same event under the same id, so that a copy in one can be
    // matched with the other.
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(queued[i].id, lines[i]["id"]);
        EXPECT_EQ(lines[i]["install"], analytics.Queue().InstallId());
        EXPECT_EQ(nlohmann::json::parse(queued[i].json), lines[i]);
    }
    EXPECT_NE(lines[0]["id"], lines[1]["id"]);
    EXPECT_TRUE(
        log_.Contains("analytics: no collector address; events are written to " + dir_.File("analytics.jsonl")));
}

TEST_F(QueuedAnalyticsTest, TheFileIsRotatedAndStaysBounded) {
    constexpr uintmax_t kMax = 2000;
    QueuedAnalytics analytics(Options(kMax));
    // With 36-character ids a line takes about 177 bytes, so a file of 2000 bytes holds 11 and the
    // three files together about 33 of the 200 events.
    for (int i = 0; i < 200; ++i) analytics.LogEvent("level_end", "level", i);
    size_t lines = 0;
    for (const char* name : {"analytics.jsonl", "analytics.jsonl.1", "analytics.jsonl.2"}) {
        // file_size throws when the file is missing, so this proves that all three exist as well
        // as that each keeps to the limit.
        EXPECT_LE(std::filesystem::file_size(dir_.File(name)), kMax) << name;
        lines += FileLines(name).size();
    }
    EXPECT_FALSE(std::filesystem::exists(dir_.File("analytics.jsonl.3")));
    // The newest events are the ones kept; the queue keeps them all.
    EXPECT_EQ(FileLines("analytics.jsonl").back()["parameters"]["level"], 199);
    // Loose bounds on purpose of rotation: more than a single file's worth of small remains is
    // left, yet clearly not everything.
    EXPECT_GT(lines, 10u);
    EXPECT_LT(lines, 200u);
    EXPECT_EQ(analytics.Queue().Count(), 200u);
}

TEST_F(QueuedAnalyticsTest, NeitherQueueNorFileWritableLogsErrorsAndTheGameGoesOn) {
    testing::WriteFile(dir_.File("file"), "");
    QueuedAnalytics::Options options;
    options.queuePath = dir_.File("file") + "/analytics.db";
    options.filePath = dir_.File("file") + "/analytics.jsonl";
    QueuedAnalytics analytics(std::move(options));
    analytics.Initialize();
    analytics.LogEvent("level_end", "level", 1);
    analytics.AddProgressionEvent(ProgressionStatus::Complete, "Level_001", "Level_Progress");
    const auto errors = log_.Texts(LogLevel::Error);
    // One error for the queue and one for the file, although two events were posted and each
    // failed in both places.
    ASSERT_EQ(errors.size(), 2u) << ::testing::PrintToString(log_.Texts());
    EXPECT_THAT(errors[0], HasSubstr("cannot be opened"));
    EXPECT_THAT(errors[1], HasSubstr("analytics: cannot open " + dir_.File("file") + "/analytics.jsonl: "));
}

// Events posted inside nested groups reach the queue and the file only when the outermost
// group ends, all of them and in the order posted; with the queue's table gone none of
// the group is queued, and the next group is queued whole once it is back.
struct GroupCase {
    const char* name;
    // How many groups are opened inside each other; 0 posts the events without any.
    int groups;
    bool tableGone;
};

void PrintTo(const GroupCase& c, std::ostream* os) { *os << c.name; }

class QueuedAnalyticsGroupTest : public QueuedAnalyticsTest, public ::testing::WithParamInterface<GroupCase> {};

TEST_P(QueuedAnalyticsGroupTest, KeepsTheGroupTogetherAtItsEnd) {
    const GroupCase& c = GetParam();
    QueuedAnalytics analytics(Options());
    // A Group takes no argument and so works on the current analytics, which has to be installed
    // before the first group is made.
    EventAnalytics::SetCurrent(&analytics);
    // Dropped after the constructor has opened the database, so the fault strikes when the events
    // are written, not at opening.
    if (c.tableGone) Vandalise(dir_.File("analytics.db"), "DROP TABLE events");
    {
        std::vector<std::unique_ptr<EventAnalytics::Group>> groups;
        for (int i = 0; i < c.groups; ++i) groups.push_back(std::make_unique<EventAnalytics::Group>());
        analytics.AddProgressionEvent(ProgressionStatus::Complete, "Inst_001", "INST_Progress");
        analytics.LogEvent("inst_shown", "count", 1);
        // Ended inner groups keep the events back too.
        while (groups.size() > 1) groups.pop_back();
        // Posted with only the outermost group left, to show that ending inner groups neither
        // writes the earlier events nor lets later ones past them.
        analytics.LogEvent("inst_shown_1");
        // Without a group the events are stored at once, so the empty queue can be expected only
        // when one is open.
        if (c.groups > 0) {
            EXPECT_EQ(analytics.Queue().Count(), 0u);
        }
    }
    // Taken out before the analytics object is destroyed, and only after the scope above has ended
    // the last group.
    EventAnalytics::SetCurrent(nullptr);
    std::vector<std::string> names;
    for (const nlohmann::json& line : FileLines("analytics.jsonl")) names.push_back(line["name"]);
    // The file does not depend on the database: all three names are there in order even when the
    // table is gone.
    EXPECT_EQ(names, (std::vector<std::string>{"Inst_001", "inst_shown", "inst_shown_1"}));
    const std::vector<QueuedEvent> queued = analytics.Queue().Oldest(10);
    if (c.tableGone) {
        EXPECT_TRUE(queued.empty());
        // The whole group is one failed write and so gives one error, not three.
        EXPECT_EQ(log_.Texts(LogLevel::Error).size(), 1u) << ::testing::PrintToString(log_.Texts());
    } else {
        ASSERT_EQ(queued.size(), 3u);
        for (size_t i = 0; i < queued.size(); ++i) EXPECT_EQ(nlohmann::json::parse(queued[i].json)["name"], names[i]);
    }
}

INSTANTIATE_TEST_SUITE_P(Groups, QueuedAnalyticsGroupTest,
                         ::testing::Values(GroupCase{"NoGroup", 0, false}, GroupCase{"OneGroup", 1, false},
                                           GroupCase{"NestedGroups", 3, false}, GroupCase{"OneGroupTableGone", 1, true},
                                           GroupCase{"NestedGroupsTableGone", 3, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A group is one transaction: when the insert fails halfway, none of the group is kept.
TEST_F(EventQueueTest, AGroupThatCannotBeWrittenWholeKeepsNoneOfIt) {
    EventQueue queue(Path());
    // An event from before the group shows that undoing the group leaves older rows alone.
    ASSERT_TRUE(queue.Append(QueuedEvent{"a", "{}"}));
    // A trigger refuses the second event of the group.
    Vandalise(Path(),
              "CREATE TRIGGER refuse BEFORE INSERT ON events WHEN NEW.id = 'c' "
              "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    const std::vector<QueuedEvent> group{{"b", "{}"}, {"c", "{}"}, {"d", "{}"}};
    // "b" goes in before the trigger refuses "c", so it has to be taken out again for the group to
    // count as not kept.
    EXPECT_FALSE(queue.Append(group));
    EXPECT_EQ(Ids(queue.Oldest(10)), std::vector<std::string>{"a"});
    Vandalise(Path(), "DROP TRIGGER refuse");
    // The refused group can be offered again as it is, and lands after "a" in its own order.
    EXPECT_TRUE(queue.Append(group));
    EXPECT_EQ(Ids(queue.Oldest(10)), (std::vector<std::string>{"a", "b", "c", "d"}));
}

}  // namespace
}  // namespace herd
