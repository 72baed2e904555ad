#include "base/TextCodec.h"
#include "keywords/KeywordExport.h"
#include "keywords/KeywordFetcher.h"
#include "keywords/KeywordFilter.h"
#include "keywords/KeywordSource.h"
#include "keywords/LongTailSearch.h"
#include "keywords/SearchClock.h"
#include "keywords/TextTable.h"
#include "keywords/UnreadPages.h"
#include "support/FakeSearchClock.h"
#include "support/FakeSources.h"
#include "support/RecordText.h"

#include <QtTest>

using namespace std::chrono_literals;

namespace {

using FakeSources::seedOf;

FetchReply sourceReply(const QUrl& url)
{
    const QString text = FakeSources::text(url);
    return {text, 200, {}, {}, text.toUtf8()};
}

// A block, as every source says it with its own signs.
FetchReply blockReply()
{
    return {u"no"_qs, 403};
}

// The window's side: a list that found keywords go on top of, as the box holds it.
struct Harness
{
    FakeSearchClock clock;
    FakeKeywordFetcher fetcher{clock};
    LongTailSearch search{clock, fetcher};
    QString list;
    bool listBusy = false;
    QString classic = u"baidu"_qs;
    QStringList found;

    explicit Harness(const SearchSettings& settings = {}, const QString& initialList = {})
    {
        list = initialList;
        fetcher.respond = sourceReply;
        search.setSettings(settings);
        search.listText = [this]() -> std::optional<QString> {
            if (listBusy)
                return std::nullopt;
            return list;
        };
        search.classicSource = [this] { return classic; };
        QObject::connect(&search, &LongTailSearch::found, [this](const QStringList& keywords) {
            for (const QString& keyword : keywords) {
                list.prepend(keyword + u'\n');
                found.append(keyword);
            }
        });
    }
    // The seed of every request so far, or the moment it went out; of one path only when given.
    template <typename Of> auto requests(Of of, const QString& path) const
    {
        QList<decltype(of(fetcher.asked.front()))> result;
        for (const auto& asked : fetcher.asked) {
            if (path.isEmpty() || asked.url.path() == path)
                result.append(of(asked));
        }
        return result;
    }
    QStringList seedsAsked(const QString& path = {}) const
    {
        return requests([](const auto& asked) { return seedOf(asked.url); }, path);
    }
    QList<qint64> times(const QString& path = {}) const
    {
        return requests([](const auto& asked) { return asked.at; }, path);
    }
    // Runs until that many requests went out and the replies due by then are in.
    bool askedAtLeast(qsizetype count)
    {
        const bool reached = clock.advanceUntil([&] { return qsizetype(fetcher.asked.size()) >= count; });
        clock.advance(0);
        return reached;
    }
};

// Two words a text table cannot tell apart by their hashes under the fixed hash seed: a birthday search
// over "鲜花0", "鲜花1", … meets a pair within a few million words.

std::pair<QString, QString> twoWordsOfOneTag()
{
    std::vector<std::pair<quint64, int>> tags;
    for (int end = 1 << 20; end <= 1 << 23; end *= 2) {
        for (int i = int(tags.size()); i < end; ++i)
            tags.emplace_back(TextTable::probeBits(QString(u"鲜花" + QString::number(i))), i);
        std::vector<std::pair<quint64, int>> sorted = tags;
        std::sort(sorted.begin(), sorted.end());
        for (size_t i = 1; i < sorted.size(); ++i) {
            if (sorted[i].first == sorted[i - 1].first)
                return {u"鲜花" + QString::number(sorted[i - 1].second), u"鲜花" + QString::number(sorted[i].second)};
        }
    }
    return {};
}

SearchSettings withSources(const QStringList& sources)
{
    SearchSettings settings;
    settings.sources = sources;
    return settings;
}

} // namespace

class LongTailSearchTest : public QObject
{
    Q_OBJECT

private slots:
    // Two words whose hash bits agree stay two: each keeps its own record through a run, the records
    // file and an export, and each is asked as a seed of its own.
    void twoWordsOfOneTagStayTwo()
    {
        QHashSeed::setDeterministicGlobalSeed();
        auto randomAgain = qScopeGuard([] { QHashSeed::resetRandomGlobalSeed(); });
        const std::pair<QString, QString> words = twoWordsOfOneTag();
        const QString& first = words.first;
        const QString& second = words.second;
        QVERIFY(!first.isEmpty());
        QCOMPARE(TextTable::probeBits(first), TextTable::probeBits(second));
        SearchSettings settings;
        settings.skipAsked = true;
        Harness h(settings);
        h.search.setMaxPasses(2);
        h.fetcher.respond = [&](const QUrl& url) {
            const QString seed = seedOf(url);
            const QString word = seed == u"a" ? first : seed == u"b" ? second : seed + u"x";
            return FetchReply{u"window.bdsug.sug({s:[\"" + word + u"\"]});", 200};
        };
        QSignalSpy finished(&h.search, &LongTailSearch::finished);
        h.search.start({u"a"_qs, u"b"_qs});
        QVERIFY(h.clock.advanceUntil([&] { return !finished.isEmpty(); }));
        QVERIFY(h.seedsAsked().contains(first) && h.seedsAsked().contains(second));
        const KeywordRecords back = KeywordRecords::fromTsv(h.search.records().toTsv(h.list));
        for (const KeywordRecords* records : std::initializer_list<const KeywordRecords*>{&h.search.records(), &back}) {
            QCOMPARE(recordOf(*records, first), u"a baidu 1"_qs);
            QCOMPARE(recordOf(*records, second), u"b baidu 1"_qs);
        }
        const QString exported = QString::fromUtf8(KeywordExport::csv({first, second}, back));
        QVERIFY2(exported.contains(u"\r\n" + first + u",a,baidu,1,") &&
                     exported.contains(u"\r\n" + second + u",b,baidu,1,"),
                 qPrintable(exported));
    }

    void seedsThenPassesAtTheClassicPace()
    {
        Harness h({}, u"old\n"_qs);
        QSignalSpy steps(&h.search, &LongTailSearch::stepStarted);
        h.search.start({u"w1"_qs, u" w2 "_qs, u"  "_qs, u"中"_qs});
        QVERIFY(h.askedAtLeast(5));
        // Highest id first, the blank seed skipped but paced, then the list, bottom line first.
        QCOMPARE(h.seedsAsked(), (QStringList{u"中"_qs, u"w2"_qs, u"w1"_qs, u"old"_qs, u"中1"_qs}));
        QCOMPARE(h.times(), (QList<qint64>{600, 2600, 3600, 5200, 6200}));
        QVERIFY(h.list.endsWith(u"old2\nold1\nw12\nw11\nw22\nw21\n中2\n中1\nold\n"_qs));
        QCOMPARE(steps.size(), 7); // four seeds, the end of the pass, two lines
        QVERIFY(h.search.statusText().startsWith(u"第2轮：第3/"_qs));
        h.search.stop();
        QVERIFY(h.search.statusText().startsWith(u"已停止（第2轮"_qs));
        h.clock.advance(3600000);
        QCOMPARE(h.fetcher.asked.size(), size_t(5));
        // Each keyword remembers where it came from.
        QCOMPARE(recordOf(h.search.records(), u"w21"_qs), u"w2 baidu 1"_qs);
        QCOMPARE(recordOf(h.search.records(), u"old1"_qs), u"old baidu 2"_qs);
        QCOMPARE(h.search.records().find(u"w21"_qs).value_or(KeywordRecord{}).found.toSecsSinceEpoch(),
                 h.clock.wallTime().addMSecs(2600 - h.clock.now()).toSecsSinceEpoch());
    }

    void aBlockPausesWithBackoff()
    {
        Harness h({}, u"old\n"_qs);
        // Requests 1, 2 and 4 are refused; the others answered.
        h.fetcher.respond = [&h](const QUrl& url) {
            const size_t n = h.fetcher.asked.size();
            return n == 1 || n == 2 || n == 4 ? blockReply() : sourceReply(url);
        };
        QSignalSpy recovery(&h.search, &LongTailSearch::recoveryDue);
        h.search.start({u"k"_qs, u"j"_qs});
        QVERIFY(h.askedAtLeast(1));
        QVERIFY(h.search.statusText().startsWith(u"已暂停：百度"_qs));
        QCOMPARE(recovery.size(), 1);
        QVERIFY(h.askedAtLeast(5));
        QCOMPARE(h.seedsAsked(), (QStringList{u"j"_qs, u"j"_qs, u"j"_qs, u"k"_qs, u"k"_qs}));
        // 1 and 2 minutes, then, after a good reply, 1 minute again; nothing of a block is inserted.
        const QList<qint64> t = h.times();
        QCOMPARE(t[1] - t[0], 60000);
        QCOMPARE(t[2] - t[1], 120000);
        QCOMPARE(t[3] - t[2], 1000);
        QCOMPARE(t[4] - t[3], 60000);
        QCOMPARE(h.list, u"k2\nk1\nj2\nj1\nold\n"_qs);
        QVERIFY(!h.search.everySourcePaused());
        // Stopping ends a paused search at once.
        h.fetcher.respond = [](const QUrl&) { return blockReply(); };
        QVERIFY(h.askedAtLeast(6));
        h.search.stop();
        h.clock.advance(3600000);
        QCOMPARE(h.fetcher.asked.size(), size_t(6));
    }

    void fiveNetworkFailuresInARowPause()
    {
        Harness h;
        h.fetcher.respond = [](const QUrl&) { return FetchReply{}; };
        h.search.start({u"a"_qs, u"b"_qs, u"c"_qs, u"d"_qs, u"e"_qs, u"f"_qs, u"g"_qs});
        QVERIFY(h.askedAtLeast(5));
        QVERIFY2(h.search.statusText().startsWith(u"已暂停：网络不通"_qs), qPrintable(h.search.statusText()));
        QVERIFY(h.search.everySourcePaused());
        // The five failed seeds count as searched; the pause holds the sixth.
        QVERIFY(h.askedAtLeast(6));
        QCOMPARE(h.seedsAsked().mid(4), (QStringList{u"c"_qs, u"c"_qs}));
        QCOMPARE(h.times()[5] - h.times()[4], 60000);
    }

    void sourcesRunSideBySideAtTheirOwnPace()
    {
        Harness h(withSources({u"baidu"_qs, u"360"_qs, u"sogou"_qs, u"baidu-mobile"_qs}));
        // Sogou takes 5 s to answer, and 360 is blocked from the start.
        h.fetcher.delay = [](const QUrl& url) { return url.path().startsWith(u"/suggnew") ? 5000 : 0; };
        h.fetcher.respond = [](const QUrl& url) { return url.path() == u"/suggest" ? blockReply() : sourceReply(url); };
        h.search.start({u"a"_qs, u"b"_qs, u"c"_qs});
        h.clock.advance(4000);
        // In the time Sogou answers once, Baidu has asked every seed; 360 waits out its pause.
        QCOMPARE(h.seedsAsked(u"/su"_qs), (QStringList{u"c"_qs, u"b"_qs, u"a"_qs}));
        QCOMPARE(h.seedsAsked(u"/sugrec"_qs), (QStringList{u"c"_qs, u"b"_qs, u"a"_qs}));
        QCOMPARE(h.seedsAsked(u"/suggnew/ajajjson"_qs), QStringList{u"c"_qs});
        QCOMPARE(h.seedsAsked(u"/suggest"_qs), QStringList{u"c"_qs});
        const QString status = h.search.statusText();
        QVERIFY2(status.contains(u"360：已暂停：360搜索拒绝了请求（403）"_qs), qPrintable(status));
        QVERIFY2(status.contains(u"baidu：第2轮"_qs), qPrintable(status));
        QVERIFY(!h.search.everySourcePaused());
        h.clock.advance(3000);
        // Sogou's keywords went on top when they came, after the faster sources' of later seeds.
        QVERIFY(h.found.indexOf(u"cg1"_qs) > h.found.indexOf(u"a2"_qs));
        QCOMPARE(h.found.indexOf(u"cg2"_qs), h.found.indexOf(u"cg1"_qs) + 1);
        QCOMPARE(recordOf(h.search.records(), u"cg1"_qs), u"c sogou 1"_qs);
        QCOMPARE(recordOf(h.search.records(), u"cm2"_qs), u"c baidu-mobile 1"_qs);
        // One request at a time per source.
        const QList<qint64> sogou = h.times(u"/suggnew/ajajjson"_qs);
        QCOMPARE(sogou, (QList<qint64>{600, 6600}));
        QCOMPARE(h.times(u"/suggest"_qs), (QList<qint64>{600}));
        QVERIFY(h.askedAtLeast(h.fetcher.asked.size() + 1));
    }

    // A suggestion source asks each seed and then its expansions, each once a run; a word counts once for
    // each source and seed pair that suggests it, however many expansions or passes bring it again.
    void expansionsAndTheirCount()
    {
        SearchSettings settings = withSources({u"baidu"_qs, u"baidu-related"_qs});
        settings.expand = {u"words"_qs};
        settings.expandWords = {u"怎么"_qs, u"价格"_qs};
        Harness h(settings, u"a\n"_qs);
        h.search.setMaxPasses(2);
        h.fetcher.respond = [](const QUrl& url) {
            const QString seed = seedOf(url);
            if (url.path() == u"/s")
                return FetchReply{seed == u"a"
                                      ? u"<div id=rs><table><tr><th><a href=/s?wd=x>x</a></th></tr></table></div>"_qs
                                      : QString(),
                                  200};
            const QString words = seed == u"a"       ? u"\"x\""_qs
                                  : seed == u"a怎么" ? u"\"x\",\"y\""_qs
                                  : seed == u"a价格" ? u"\"y\""_qs
                                                     : QString();
            return FetchReply{u"window.bdsug.sug({s:[" + words + u"]});", 200};
        };
        QSignalSpy finished(&h.search, &LongTailSearch::finished);
        h.search.start({u"a"_qs});
        QVERIFY(h.clock.advanceUntil([&] { return !finished.isEmpty(); }));
        const QStringList suggestions = h.seedsAsked(u"/su"_qs);
        QCOMPARE(suggestions.mid(0, 3), (QStringList{u"a"_qs, u"a怎么"_qs, u"a价格"_qs}));
        QCOMPARE(suggestions.count(u"a"_qs), 2);
        QCOMPARE(suggestions.count(u"a怎么"_qs), 1);
        QVERIFY(!h.seedsAsked(u"/s"_qs).contains(u"a怎么"_qs));
        const KeywordRecords& records = h.search.records();
        QCOMPARE(records.find(u"y").value_or(KeywordRecord{}).expansion, u"怎么"_qs);
        QCOMPARE(records.find(u"y").value_or(KeywordRecord{}).count, 1);
        QCOMPARE(records.find(u"x").value_or(KeywordRecord{}).count, 2); // baidu and baidu-related for a
    }

    // A proxy that cannot be reached is tried three times and set aside; a block moves the source on to the
    // next proxy at once; when every proxy is blocked it waits for the first, each pair backing off alone.
    void proxiesInTurn()
    {
        SearchSettings settings = withSources({u"baidu"_qs});
        settings.proxies = {QUrl(u"http://dead:1"_qs), QUrl(u"http://one:2"_qs), QUrl(u"http://two:3"_qs)};
        Harness h(settings);
        h.fetcher.respond = [&h](const QUrl&) {
            FetchReply reply = blockReply();
            if (h.fetcher.asked.back().proxy.port() == 1)
                reply = {{}, 0, {}, {}, {}, {}, true};
            return reply;
        };
        h.search.start({u"k"_qs});
        QVERIFY(h.askedAtLeast(7));
        QList<std::pair<int, qint64>> asked;
        for (const auto& request : h.fetcher.asked)
            asked.append({request.proxy.port(), request.at});
        QCOMPARE(asked, (QList<std::pair<int, qint64>>{
                            {1, 600}, {1, 1600}, {1, 2600}, {2, 3600}, {3, 3600}, {2, 63600}, {3, 63600}}));
        const QString status = h.search.statusText();
        QVERIFY2(
            status.contains(u"代理 http://dead:1 连不上，本次不再使用\nbaidu：已暂停：百度拒绝了请求（403），2分"_qs),
            qPrintable(status));
    }

    // Through real proxies on loopback: a dead one is set aside after three tries, a block moves the lane on
    // to the next proxy at once, and the third carries the words. No password is ever shown.
    void proxiesTakeOverFromABlockedAddress()
    {
        TestHttpServer blocking;
        TestHttpServer carrying;
        blocking.setHandler([](const TestHttpServer::Request&) {
            return TestHttpServer::Reply{"no", "text/html", {}, 403};
        });
        carrying.setHandler([](const TestHttpServer::Request& request) {
            TestHttpServer::Request asked = request; // a proxy is asked for the whole address
            asked.path = QUrl(QString::fromLatin1(request.path)).path().toLatin1();
            return FakeSources::serve(asked);
        });
        SearchSettings settings = withSources({u"baidu"_qs});
        settings.hosts.insert(u"suggest"_qs, u"http://suggestion.invalid"_qs); // only the proxy knows it
        const QUrl dead(u"http://user:secret@127.0.0.1:%1"_qs.arg(TestHttpServer::closedPort()));
        settings.proxies = {dead, QUrl(u"http://" + blocking.hostPort()), QUrl(u"http://" + carrying.hostPort())};
        NetworkKeywordFetcher fetcher;
        LongTailSearch search(SearchClock::system(), fetcher);
        search.setPacing({0ms, 1min, 1min, 1s, 10ms});
        search.setSettings(settings);
        search.setMaxPasses(1);
        QSignalSpy found(&search, &LongTailSearch::found);
        search.start({u"k"_qs});
        QVERIFY(found.wait(10000));
        QCOMPARE(found.first().first().toStringList(), (QStringList{u"k1"_qs, u"k2"_qs}));
        QCOMPARE(blocking.requestCount(), 1);
        QCOMPARE(carrying.requestCount(), 1);
        const QString status = search.statusText();
        QVERIFY2(status.contains(u"代理 http://127.0.0.1:%1 连不上，本次不再使用"_qs.arg(dead.port())),
                 qPrintable(status));
        QVERIFY(!status.contains(u"secret"_qs));
        QCOMPARE(recordOf(search.records(), u"k1"_qs), u"k baidu 1"_qs);
    }

    void skipAskedAndDepth_data()
    {
        QTest::addColumn<bool>("skipAsked");
        QTest::addColumn<int>("depth");
        QTest::addColumn<QStringList>("asked");
        // The table's seed a, then passes over the list, bottom line first; b was typed by the user.
        QTest::newRow("skip asked") << true << 0
                                    << QStringList{u"a"_qs, u"b"_qs, u"a1"_qs, u"a2"_qs, u"b1"_qs, u"b2"_qs, u"a11"_qs};
        QTest::newRow("depth 1") << false << 1 << QStringList{u"a"_qs, u"b"_qs, u"b"_qs, u"b"_qs};
    }
    void skipAskedAndDepth()
    {
        QFETCH(bool, skipAsked);
        QFETCH(int, depth);
        QFETCH(QStringList, asked);
        SearchSettings settings;
        settings.skipAsked = skipAsked;
        settings.depth = depth;
        Harness h(settings, u"b\n"_qs);
        h.search.start({u"a"_qs});
        QVERIFY(h.askedAtLeast(asked.size()));
        QCOMPARE(h.seedsAsked().mid(0, asked.size()), asked);
    }

    // How a run ends, or one source of it while the other goes on: with nothing new to ask, after its
    // passes, and not before every source is through, whether the other is slow or paused.
    void runEnds_data()
    {
        QTest::addColumn<QString>("other");        // the source beside baidu
        QTest::addColumn<QString>("otherReplies"); // "empty", "blocked" or "slow"
        QTest::addColumn<bool>("skipAsked");       // and then baidu finds nothing
        QTest::addColumn<int>("passes");
        QTest::addColumn<int>("end"); // -1: still running
        QTest::addColumn<QStringList>("baiduAsked");
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("passesCompleted"); // by every source
        const int running = -1;
        const QStringList a{u"a"_qs};
        QTest::newRow("nothing new anywhere")
            << u"360"_qs << u"empty"_qs << true << 0 << int(LongTailSearch::End::NothingNew) << a
            << u"搜索完成：没有新的词"_qs << 1;
        QTest::newRow("passes done, the other paused")
            << u"360"_qs << u"blocked"_qs << false << 2 << int(LongTailSearch::End::PassesDone)
            << QStringList{u"a"_qs, u"a1"_qs, u"a2"_qs} << u"baidu：已停止（第2轮，本轮新增4个）"_qs << 0;
        QTest::newRow("through after its passes")
            << u"sogou"_qs << u"slow"_qs << false << 1 << running << a << u"baidu：已完成\nsogou：第1轮"_qs << 0;
        QTest::newRow("through with nothing new") << u"sogou"_qs << u"slow"_qs << true << 0 << running << a
                                                  << u"baidu：没有新的词，已结束\nsogou：第1轮"_qs << 0;
    }
    void runEnds()
    {
        QFETCH(QString, other);
        QFETCH(QString, otherReplies);
        QFETCH(bool, skipAsked);
        QFETCH(int, passes);
        QFETCH(int, end);
        QFETCH(QStringList, baiduAsked);
        QFETCH(QString, status);
        QFETCH(int, passesCompleted);
        SearchSettings settings = withSources({u"baidu"_qs, other});
        settings.skipAsked = skipAsked;
        Harness h(settings);
        h.search.setMaxPasses(passes);
        h.fetcher.delay = [otherReplies](const QUrl& url) {
            return otherReplies == u"slow" && url.path() != u"/su" ? 600000 : 0;
        };
        h.fetcher.respond = [=](const QUrl& url) {
            if (url.path() == u"/su")
                return skipAsked ? FetchReply{{}, 200} : sourceReply(url);
            return otherReplies == u"empty"     ? FetchReply{{}, 200}
                   : otherReplies == u"blocked" ? blockReply()
                                                : sourceReply(url);
        };
        QSignalSpy finished(&h.search, &LongTailSearch::finished);
        h.search.start({u"a"_qs});
        if (end >= 0) {
            QVERIFY(h.clock.advanceUntil([&] { return !finished.isEmpty(); }));
            QCOMPARE(int(finished.first().first().value<LongTailSearch::End>()), end);
        } else {
            h.clock.advance(60000);
        }
        QCOMPARE(h.search.isRunning(), end < 0);
        QCOMPARE(h.seedsAsked(u"/su"_qs), baiduAsked);
        QVERIFY2(h.search.statusText().startsWith(status), qPrintable(h.search.statusText()));
        QCOMPARE(h.search.passesCompleted(), passesCompleted);
        QVERIFY(!h.search.everySourcePaused());
    }

    // A run whose sources stay blocked ends at the patience given, counted from the last answer of any
    // source, however the back-off of its pauses runs.
    void givesUpFromTheLastAnswer()
    {
        Harness h(withSources({u"baidu"_qs, u"360"_qs}));
        h.search.setGiveUp(45min);
        h.fetcher.respond = [&h](const QUrl& url) {
            return h.fetcher.asked.size() <= 2 ? sourceReply(url) : blockReply();
        };
        QSignalSpy finished(&h.search, &LongTailSearch::finished);
        h.search.start({u"a"_qs, u"b"_qs});
        QVERIFY(h.clock.advanceUntil([&] { return !finished.isEmpty(); }, 10 * 3600000));
        QCOMPARE(finished.first().first().value<LongTailSearch::End>(), LongTailSearch::End::GaveUp);
        const qint64 lastAnswer = h.times()[1];
        QCOMPARE(h.clock.now(), lastAnswer + std::chrono::milliseconds(45min).count());
    }

    // A source whose answers hold none of its blocks five times in a row is set aside, its last page kept;
    // a page with its block starts the count again, and the other sources go on.
    void aSourceThatCannotReadItsPagesIsSetAside()
    {
        QTemporaryDir unread;
        Harness h(withSources({u"sogou-related"_qs, u"360"_qs}));
        h.search.setUnreadFolder(unread.path());
        int sogouPages = 0;
        h.fetcher.respond = [&sogouPages](const QUrl& url) {
            if (url.path() != u"/web" || ++sogouPages == 4)
                return sourceReply(url);
            const QString changed = u"<html><body>改版 "_qs + QString::number(sogouPages) + u"</body></html>";
            return FetchReply{changed, 200, {}, {}, changed.toUtf8()};
        };
        QSignalSpy setAside(&h.search, &LongTailSearch::sourceSetAside);
        QSignalSpy finished(&h.search, &LongTailSearch::finished);
        h.search.start({u"a"_qs, u"b"_qs, u"c"_qs, u"d"_qs, u"e"_qs, u"f"_qs, u"g"_qs, u"h"_qs, u"i"_qs, u"j"_qs});
        QVERIFY(h.clock.advanceUntil([&] { return !setAside.isEmpty(); }));
        h.clock.advance(60000);
        QCOMPARE(sogouPages, 9);
        QCOMPARE(setAside.size(), 1);
        const QStringList kept = QDir(unread.path()).entryList(QDir::Files);
        QCOMPARE(kept.size(), 1);
        const QString message = setAside.first().first().toString();
        QVERIFY2(message.contains(u"sogou-related"_qs) && message.contains(u"网页可能已改版"_qs) &&
                     message.contains(QDir(unread.path()).filePath(kept.first())),
                 qPrintable(message));
        QFile page(QDir(unread.path()).filePath(kept.first()));
        QVERIFY(page.open(QIODevice::ReadOnly));
        QCOMPARE(page.readAll(), u"<html><body>改版 9</body></html>"_qs.toUtf8());
        QCOMPARE(page.permissions() & QFileDevice::Permissions(0x7077),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QVERIFY(h.search.statusText().contains(u"sogou-related：已停用"_qs));
        QVERIFY(h.search.isRunning());
        QVERIFY(h.seedsAsked(u"/suggest"_qs).size() > 9);
        QVERIFY(finished.isEmpty());

        // Every source set aside ends the run (unless the settings say never); at most ten pages are kept,
        // the oldest going first.
        SearchSettings never = withSources({u"sogou-related"_qs});
        never.unreadable = 0;
        Harness alone(never);
        alone.search.setUnreadFolder(unread.path());
        alone.fetcher.respond = [](const QUrl&) { return FetchReply{u"<html></html>"_qs, 200}; };
        QSignalSpy ended(&alone.search, &LongTailSearch::finished);
        const QStringList seeds{u"a"_qs, u"b"_qs, u"c"_qs, u"d"_qs, u"e"_qs};
        alone.search.start(seeds);
        QVERIFY(alone.askedAtLeast(5));
        QVERIFY(ended.isEmpty());
        alone.search.setSettings(withSources({u"sogou-related"_qs}));
        alone.search.start(seeds);
        QVERIFY(alone.clock.advanceUntil([&] { return !ended.isEmpty(); }));
        QCOMPARE(ended.first().first().value<LongTailSearch::End>(), LongTailSearch::End::Unreadable);
        QTemporaryDir pages;
        const QDateTime start = QDateTime::fromSecsSinceEpoch(1'700'000'000);
        for (int i = 0; i < UnreadPages::kKept + 2; ++i)
            UnreadPages::keep(pages.path(), u"x"_qs, start.addSecs(i), "p");
        const QStringList names = QDir(pages.path()).entryList(QDir::Files, QDir::Name);
        QCOMPARE(names.size(), UnreadPages::kKept);
        QVERIFY(!names.contains(u"x-"_qs + start.addSecs(1).toString(u"yyyyMMdd-HHmmss"_qs) + u".html"));
        QVERIFY(names.contains(u"x-"_qs + start.addSecs(2).toString(u"yyyyMMdd-HHmmss"_qs) + u".html"));
    }

    void stoppingDuringAFetchStillInsertsItsKeywords()
    {
        Harness h;
        h.fetcher.held = true;
        h.search.start({u"k"_qs});
        QVERIFY(h.askedAtLeast(1));
        QVERIFY(h.search.statusText().startsWith(u"第1轮：第1/1个词"_qs));
        h.search.stop();
        h.fetcher.release();
        QCOMPARE(h.list, u"k2\nk1\n"_qs);
        h.clock.advance(3600000);
        QCOMPARE(h.fetcher.asked.size(), size_t(1));
        // A search started again asks from the table again.
        h.search.start({u"n"_qs});
        QVERIFY(h.askedAtLeast(2));
        QCOMPARE(h.seedsAsked().last(), u"n"_qs);
    }

    void repliesAfterTheSearchIsGoneAreDropped()
    {
        FakeSearchClock clock;
        FakeKeywordFetcher fetcher(clock);
        fetcher.respond = sourceReply;
        fetcher.held = true;
        {
            LongTailSearch search(clock, fetcher);
            search.start({u"k"_qs});
            QVERIFY(clock.advanceUntil([&] { return !fetcher.asked.empty(); }));
        }
        fetcher.release();
        QCOMPARE(fetcher.inFlight(), 0);
        QCOMPARE(fetcher.delivered, 0);
    }

    void untrustedKeywordsAreNotInserted_data()
    {
        QTest::addColumn<QStringList>("words"); // as the reply writes them, JSON escapes and all
        QTest::addColumn<QStringList>("inserted");
        QStringList many;
        for (int i = 0; i < 500; ++i)
            many.append(u"k"_qs + QString::number(i));
        const QStringList ok{u"ok"_qs};
        QTest::newRow("500 words") << many << many.mid(0, 100);
        QTest::newRow("mark-up and quotes")
            << QStringList{u"<script>alert(1)</script>"_qs, u"a>b"_qs, u"a\\\"b"_qs, u"a'b"_qs, u"a`b"_qs, u"ok"_qs}
            << ok;
        QTest::newRow("control characters")
            << QStringList{u"a\\u0001b"_qs, u"tab\\there"_qs, u"a\\u0085b"_qs, u"line\\u2028sep"_qs, u"ok"_qs} << ok;
        QTest::newRow("invisible, reordering, private, unassigned, undecodable")
            << QStringList{u"a\\u200bb"_qs, u"a\\u202eb"_qs, u"\\ufeffa"_qs,    u"a\\u00adb"_qs,
                           u"\\ue000"_qs,   u"a\\u0378"_qs,  u"鲜\\ufffd花"_qs, u"ok"_qs}
            << ok;
        QTest::newRow("surrogates") << QStringList{u"a\\ud800b"_qs, u"a\\udc00"_qs, u"\\ud83d\\ude00"_qs}
                                    << QStringList{u"😀"_qs};
        QTest::newRow("list marker") << QStringList{u"a|*|b"_qs, u"a|*"_qs, u"*|a"_qs, u"a|b"_qs, u"a*b"_qs}
                                     << QStringList{u"a|b"_qs, u"a*b"_qs};
        QTest::newRow("length") << QStringList{QString(101, u'长'), QString(100, u'长')}
                                << QStringList{QString(100, u'长')};
    }
    void untrustedKeywordsAreNotInserted()
    {
        QFETCH(QStringList, words);
        QFETCH(QStringList, inserted);
        Harness h(withSources({u"360"_qs}));
        h.fetcher.respond = [words](const QUrl&) {
            return FetchReply{u"{\"result\":[{\"word\":\"" + words.join(u"\"},{\"word\":\"") + u"\"}]}", 200};
        };
        h.search.start({u"k"_qs});
        QVERIFY(h.askedAtLeast(1));
        QCOMPARE(h.found, inserted);
    }

    void filtersAndTheSeedPlaceholder_data()
    {
        QTest::addColumn<QStringList>("exclude");
        QTest::addColumn<QStringList>("include");
        QTest::addColumn<QStringList>("kept");
        const QStringList none;
        QTest::newRow("all") << none << none << QStringList{u"k1"_qs, u"k2"_qs, u"x1"_qs};
        QTest::newRow("exclude") << QStringList{u"2"_qs, u"zz"_qs} << none << QStringList{u"k1"_qs, u"x1"_qs};
        QTest::newRow("include") << none << QStringList{u"x"_qs, u"2"_qs} << QStringList{u"k2"_qs, u"x1"_qs};
        QTest::newRow("seed") << none << QStringList{u"*seed*"_qs} << QStringList{u"k1"_qs, u"k2"_qs};
        QTest::newRow("both") << QStringList{u"1"_qs} << QStringList{u"*seed*"_qs} << QStringList{u"k2"_qs};
    }
    void filtersAndTheSeedPlaceholder()
    {
        QFETCH(QStringList, exclude);
        QFETCH(QStringList, include);
        QFETCH(QStringList, kept);
        const KeywordFilter filter(exclude, include);
        QStringList allowed;
        for (const QString& keyword : {u"k1"_qs, u"k2"_qs, u"x1"_qs}) {
            if (filter.allows(keyword, u"k"_qs))
                allowed.append(keyword);
        }
        QCOMPARE(allowed, kept);
    }
};

QTEST_GUILESS_MAIN(LongTailSearchTest)
#include "tst_longtailsearch.moc"
