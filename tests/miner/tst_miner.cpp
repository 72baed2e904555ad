#include "base/TextCodec.h"
#include "support/FakeSources.h"
#include "support/TestFolder.h"
#include "support/TestHttpServer.h"

#include <QtTest>
#include <csignal>

namespace {

struct Miner
{
    TestFolder folder;
    TestHttpServer server;
    QProcess process;

    Miner()
    {
        server.setHandler([](const TestHttpServer::Request& request) {
            return FakeSources::serve(request, {u"/su"_qs, u"/suggest"_qs}); // Sogou refuses
        });
        const QByteArray base = "http://" + server.hostPort().toLatin1();
        folder.write(u"keywords.ini"_qs, "[hosts]\nsuggest=" + base + "\n360=" + base + "\nsogou=" + base + "\n");
    }
    void start(const QStringList& arguments, const QByteArray& input = {}, const QString& program = u"quillon-mine"_qs)
    {
        process.setProgram(QCoreApplication::applicationDirPath() + u'/' + program);
        process.setArguments(program == u"quillon-mine" ? QStringList{u"--dir"_qs, folder.path()} + arguments
                                                        : arguments);
        process.start();
        process.waitForStarted();
        if (!input.isNull()) {
            process.write(input);
            process.closeWriteChannel();
        }
    }
    int finish()
    {
        if (!process.waitForFinished(60000))
            return -1;
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }
    QString errors() { return QString::fromUtf8(process.readAllStandardError()); }
};

} // namespace

class MinerTest : public QObject
{
    Q_OBJECT

private slots:
    void minesIntoWordTxt()
    {
        Miner m;
        m.folder.write(u"word.txt"_qs, "old\r\n");
        m.folder.write(u"seeds.txt"_qs, TextCodec::toAnsi(u"鲜花\r\n\r\n  \r\n"_qs)); // GB18030
        m.start({u"--seeds"_qs, m.folder.filePath(u"seeds.txt"_qs), u"--passes"_qs, u"1"_qs});
        QCOMPARE(m.finish(), 0);
        QCOMPARE(TextCodec::fromAnsi(m.folder.read(u"word.txt"_qs)), u"鲜花2\r\n鲜花1\r\nold\r\n"_qs);
        QVERIFY(QString::fromUtf8(m.folder.read(u"word.sources.tsv"_qs)).contains(u"鲜花1\t鲜花\tbaidu\t1\t"_qs));
        QVERIFY(!QFile::exists(m.folder.filePath(u"word.recovery.txt"_qs)));
        QVERIFY(m.errors().contains(u"共找到2个词"_qs));
        // The same run again: the pair of baidu and 鲜花 has counted its words already.
        m.start({u"--seeds"_qs, m.folder.filePath(u"seeds.txt"_qs), u"--passes"_qs, u"1"_qs});
        QCOMPARE(m.finish(), 0);
        const QStringList records = QString::fromUtf8(m.folder.read(u"word.sources.tsv"_qs)).split(u'\n');
        QVERIFY2(records.size() == 6 && records[1].section(u'\t', 6, 6) == u"1" &&
                     records[2].section(u'\t', 6, 6) == u"1",
                 qPrintable(records.join(u'|')));
    }

    // Two sources suggest b for k, one suggests a: b comes first in the export, counted twice; each seed's
    // expansion is asked too.
    void sortsTheExportByCount()
    {
        Miner m;
        const auto seedOf = [](const TestHttpServer::Request& request) {
            QUrl url;
            url.setQuery(QString::fromLatin1(request.query));
            return FakeSources::seedOf(url);
        };
        // Answered on the server's threads, two at a time: the server's own record says what was asked.
        m.server.setHandler([seedOf](const TestHttpServer::Request& request) -> TestHttpServer::Reply {
            const QString seed = seedOf(request);
            const bool mobile = request.path == "/sugrec";
            const QStringList words = seed != u"k" ? QStringList{}
                                      : mobile     ? QStringList{u"a"_qs, u"b"_qs}
                                                   : QStringList{u"b"_qs};
            return {FakeSources::json(words, mobile ? u"g"_qs : u"result"_qs, mobile ? u"q"_qs : u"word"_qs).toUtf8(),
                    "application/json"};
        });
        const QByteArray base = "http://" + m.server.hostPort().toLatin1();
        m.folder.write(u"keywords.ini"_qs, "[hosts]\nmobile-suggest=" + base + "\n360=" + base +
                                               "\n[expand]\nwords=\xe6\x80\x8e\xe4\xb9\x88\n"); // 怎么
        m.start({u"--seeds"_qs, u"-"_qs, u"--sources"_qs, u"baidu-mobile,360"_qs, u"--expand"_qs, u"words"_qs,
                 u"--sort"_qs, u"count"_qs, u"--passes"_qs, u"1"_qs, u"--out"_qs, m.folder.filePath(u"out.csv"_qs)},
                "k\n");
        QCOMPARE(m.finish(), 0);
        const QStringList rows = QString::fromUtf8(m.folder.read(u"out.csv"_qs)).split(u"\r\n"_qs);
        QVERIFY2(rows.size() == 4, qPrintable(rows.join(u"|")));
        QVERIFY2(rows[0].contains(u",扩展,次数,"_qs) && rows[1].startsWith(u"b,k,"_qs) &&
                     rows[1].section(u',', 6, 6) == u"2",
                 qPrintable(rows.join(u'|')));
        QVERIFY2(rows[2].startsWith(u"a,k,baidu-mobile,1,"_qs) && rows[2].section(u',', 6, 6) == u"1",
                 qPrintable(rows[2]));
        QStringList asked;
        for (const TestHttpServer::Request& request : m.server.requests())
            asked.append(seedOf(request));
        QCOMPARE(asked.count(u"k怎么"_qs), 2);
    }

    // The words 360 said the fewest results of come first; words no page was asked for come last.
    void sortsTheExportByResults()
    {
        Miner m;
        m.server.setHandler([](const TestHttpServer::Request& request) { return FakeSources::serve(request); });
        m.folder.write(u"keywords.ini"_qs, "[hosts]\n360-search=http://" + m.server.hostPort().toLatin1() + "\n");
        m.start({u"--seeds"_qs, u"-"_qs, u"--sources"_qs, u"360-related"_qs, u"--sort"_qs, u"results"_qs,
                 u"--passes"_qs, u"2"_qs, u"--out"_qs, m.folder.filePath(u"out.csv"_qs)},
                "k\n");
        QCOMPARE(m.finish(), 0);
        QStringList rows = QString::fromUtf8(m.folder.read(u"out.csv"_qs)).split(u"\r\n"_qs);
        QVERIFY2(rows.size() == 8, qPrintable(rows.join(u'|')));
        QVERIFY(FakeSources::resultsFor(u"ko2"_qs) < FakeSources::resultsFor(u"ko1"_qs));
        QCOMPARE(rows[1].section(u',', 0, 0), u"ko2"_qs);
        QCOMPARE(rows[1].section(u',', 8, 8).toLongLong(), FakeSources::resultsFor(u"ko2"_qs));
        QCOMPARE(rows[2].section(u',', 0, 0), u"ko1"_qs);
        QCOMPARE(rows[3].section(u',', 0, 0), u"ko1o1"_qs);
        QCOMPARE(rows[3].section(u',', 8, 8), QString());
        QCOMPARE(rows[3].section(u',', 10, 10), u"k > ko1"_qs);
    }

    void anInterruptKeepsWhatWasFound_data()
    {
        QTest::addColumn<QString>("sources");
        QTest::addColumn<QString>("progress"); // what the miner says once the first replies are in
        QTest::addColumn<int>("status");
        QTest::newRow("answered") << u"baidu"_qs << u"[共找到2个]"_qs << 0;
        QTest::newRow("one of two blocked") << u"baidu,sogou"_qs << u"sogou：已暂停"_qs << 0;
        QTest::newRow("every source blocked") << u"sogou"_qs << u"已暂停"_qs << 3;
    }
    void anInterruptKeepsWhatWasFound()
    {
        QFETCH(QString, sources);
        QFETCH(QString, progress);
        QFETCH(int, status);
        Miner m;
        m.folder.write(u"word.txt"_qs, "old\r\n");
        m.start({u"--seeds"_qs, u"-"_qs, u"--sources"_qs, sources}, "k\n");
        // The first replies are in once the miner says so.
        QString log;
        QTRY_VERIFY_WITH_TIMEOUT(
            (log += m.errors()).contains(progress) && (status == 3 || log.contains(u"[共找到2个]"_qs)), 20000);
        ::kill(pid_t(m.process.processId()), SIGINT);
        QCOMPARE(m.finish(), status);
        const QString list = TextCodec::fromAnsi(m.folder.read(u"word.txt"_qs));
        QVERIFY2(list.endsWith(u"old\r\n"_qs), qPrintable(list));
        if (status == 0)
            QVERIFY2(list.startsWith(u"k2\r\nk1\r\n"_qs), qPrintable(list));
    }

    void wordTxtInUseIsLeftAlone()
    {
        Miner m;
        m.folder.write(u"word.txt"_qs, "old\r\n");
        QLockFile window(m.folder.filePath(u"word.txt.lock"_qs));
        QVERIFY(window.tryLock(0));
        m.start({u"--seeds"_qs, u"-"_qs, u"--passes"_qs, u"1"_qs}, "k\n");
        QCOMPARE(m.finish(), 1);
        QVERIFY(m.errors().contains(u"word.txt 正被关键词窗口"_qs));
        QCOMPARE(m.folder.read(u"word.txt"_qs), QByteArray("old\r\n"));
        QCOMPARE(m.server.requestCount(), 0);
    }

    // On an account that never ran the program the folder is made, the user's alone, and the list is
    // locked in it: here the run then finds nothing to search.
    void aNewAccountGetsItsFolder()
    {
        Miner m;
        const QString fresh = m.folder.filePath(u"new/quillon"_qs);
        m.start({u"--dir"_qs, fresh, u"--seeds"_qs, u"-"_qs}, "");
        QCOMPARE(m.finish(), 1);
        QVERIFY2(m.errors().contains(u"没有可搜索的词"_qs), qPrintable(m.errors()));
        QCOMPARE(QFileInfo(fresh).permissions() & QFileDevice::Permissions(0x7077),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    void aRunWhoseEverySourceStaysBlockedGivesUp()
    {
        Miner m;
        m.folder.write(u"word.txt"_qs, "old\r\n");
        m.start({u"--seeds"_qs, u"-"_qs, u"--sources"_qs, u"sogou"_qs, u"--give-up"_qs, u"0.01"_qs}, "k\n");
        QCOMPARE(m.finish(), 3);
        QVERIFY2(m.errors().contains(u"被封或不通"_qs), qPrintable(m.errors()));
        QCOMPARE(m.folder.read(u"word.txt"_qs), QByteArray("old\r\n"));
    }

    // Pages that no longer hold what the source reads: it is set aside, said once with where its last page
    // is, and a run with no other source ends with a code of its own.
    void aRunWhoseSourcesCannotReadTheirPagesEnds()
    {
        Miner m;
        m.server.setHandler([](const TestHttpServer::Request&) {
            return TestHttpServer::Reply{"<html><body>new markup</body></html>", "text/html; charset=utf-8"};
        });
        m.folder.write(u"keywords.ini"_qs,
                       "[hosts]\nsogou-search=http://" + m.server.hostPort().toLatin1() + "\n[search]\nunreadable=2\n");
        m.start({u"--seeds"_qs, u"-"_qs, u"--sources"_qs, u"sogou-related"_qs}, "a\nb\nc\n");
        QCOMPARE(m.finish(), 4);
        const QString errors = m.errors();
        QCOMPARE(errors.count(u"网页可能已改版"_qs), 1);
        QVERIFY2(errors.contains(u"sogou-related"_qs) &&
                     errors.contains(m.folder.filePath(u"unread/sogou-related-"_qs)),
                 qPrintable(errors));
        QCOMPARE(QDir(m.folder.filePath(u"unread"_qs)).entryList(QDir::Files).size(), 1);
        QCOMPARE(m.server.requestCount(), 2);
    }

    void badArguments_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("program");
        const QString mine = u"quillon-mine"_qs;
        QTest::newRow("source") << QStringList{u"--sources"_qs, u"baidu,bing"_qs} << u"未知的来源：bing"_qs << mine;
        QTest::newRow("proxy") << QStringList{u"--proxies"_qs, u"%dir/proxies.txt"_qs} << u"第 2 行不是代理地址"_qs
                               << mine;
        QTest::newRow("format") << QStringList{u"--format"_qs, u"doc"_qs} << u"未知的格式：doc"_qs << mine;
        QTest::newRow("extension") << QStringList{u"--out"_qs, u"x.doc"_qs} << u"看不出 x.doc 的格式"_qs << mine;
        QTest::newRow("passes") << QStringList{u"--passes"_qs, u"two"_qs} << u"--passes 需要一个正整数"_qs << mine;
        QTest::newRow("minutes") << QStringList{u"--minutes"_qs, u"0"_qs} << u"--minutes 需要一个正整数"_qs << mine;
        // Past a week, or not a number at all, a timer's milliseconds would wrap round.
        for (const char* minutes : {"10080.5", "inf", "nan", "0"})
            QTest::newRow(minutes) << QStringList{u"--give-up"_qs, QString::fromLatin1(minutes)}
                                   << u"--give-up 需要 0 到 10080"_qs << mine;
        // An export over the list a keyword window holds under its lock.
        for (const char* file : {"word.txt", "word.asked.tsv"})
            QTest::newRow(file) << QStringList{u"--out"_qs, u"%dir/"_qs + QLatin1String(file)}
                                << u"不能导出到 "_qs + QLatin1String(file) << mine;
        // The demo service has no password of its own: without one it does not start.
        QTest::newRow("stand-in without a password") << QStringList{} << u"no password"_qs << u"quillon-standin"_qs;
    }
    void badArguments()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        QFETCH(QString, program);
        Miner m;
        m.folder.write(u"proxies.txt"_qs, "http://127.0.0.1:1\nftp://user:secret@127.0.0.1:2\n");
        arguments.replaceInStrings(u"%dir"_qs, m.folder.path());
        qunsetenv("QUILLON_STANDIN_PASSWORD");
        m.start(arguments, QByteArray(""), program);
        QCOMPARE(m.finish(), 2);
        const QString errors = m.errors();
        QVERIFY2(errors.contains(message) && !errors.contains(u"secret"_qs), qPrintable(errors));
        QCOMPARE(m.server.requestCount(), 0);
    }
};

QTEST_GUILESS_MAIN(MinerTest)
#include "tst_miner.moc"
