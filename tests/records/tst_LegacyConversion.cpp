// The conversions of the legacy audiology database's codes.
#include "records/Audiogram.h"
#include "records/LegacyReader.h"
#include "records/LegacyTables.h"

#include <QtTest>

// Checks the code lookups in LegacyTables, and the point conversion and SQL builders in
// LegacyReader, against expected values written out by hand. Where a slot ending in _data exists,
// Qt Test runs it first and then runs the slot of the same name once per row; QFETCH finds the
// columns by name, so names and types must agree in both. Each test passes plain values to static
// functions and compares what comes back, so no test depends on another or on a connection.
class TestLegacyConversion : public QObject {
    Q_OBJECT
private slots:
    // Codes 129 to 137 mostly repeat 1 to 9 with 128 added on both sides and the same type: 2
    // gives 3, so 130 gives 131. A code outside the table gives symbol 0 with type 3, and -1
    // stands for NULL.
    void symbol_data() {
        QTest::addColumn<int>("legacy");
        QTest::addColumn<int>("symbol");
        QTest::addColumn<int>("type");
        // Every row of the table.
        QTest::newRow("1") << 1 << 1 << 1;
        QTest::newRow("2") << 2 << 3 << 0;
        QTest::newRow("3") << 3 << 2 << 1;
        QTest::newRow("4") << 4 << 4 << 0;
        QTest::newRow("5") << 5 << 5 << 4;
        QTest::newRow("6") << 6 << 7 << 2;
        QTest::newRow("7") << 7 << 6 << 5;
        QTest::newRow("8") << 8 << 11 << 3;
        QTest::newRow("9") << 9 << 10 << 3;
        QTest::newRow("10") << 10 << 8 << 3;
        QTest::newRow("11") << 11 << 9 << 3;
        QTest::newRow("12") << 12 << 12 << 3;
        QTest::newRow("129") << 129 << 129 << 1;
        QTest::newRow("130") << 130 << 131 << 0;
        QTest::newRow("131") << 131 << 130 << 1;
        QTest::newRow("132") << 132 << 132 << 0;
        QTest::newRow("133") << 133 << 133 << 4;
        QTest::newRow("134") << 134 << 135 << 2;
        QTest::newRow("135") << 135 << 134 << 5;
        // Following its neighbours this row would give 11 + 128 = 139, but the table folds it into
        // plain 11, the same result as code 8. Row 137 does keep the 128: 9 gives 10 and 137 gives
        // 138.
        QTest::newRow("136 loses the no-response mark") << 136 << 11 << 3;
        QTest::newRow("137") << 137 << 138 << 3;
        // Anything else is not drawn.
        QTest::newRow("138") << 138 << 0 << 3;
        QTest::newRow("140") << 140 << 0 << 3;
        QTest::newRow("0") << 0 << 0 << 3;
        QTest::newRow("13") << 13 << 0 << 3;
        QTest::newRow("128") << 128 << 0 << 3;
        QTest::newRow("NULL") << -1 << 0 << 3;
    }
    void symbol() {
        QFETCH(int, legacy);
        QFETCH(int, symbol);
        QFETCH(int, type);
        CAudPoint p;
        p.x = 6;
        p.y = 9;
        // The symbol field is input and output: it holds the legacy code before the call and the
        // converted symbol after it.
        p.symbol = legacy;
        p.mask = 4;
        p.recent = 1;
        LegacyReader::ConvertLegacyPoint(p);
        QCOMPARE(p.symbol, symbol);
        QCOMPARE(p.type, type);
        // The grid position is packed as x * 100 + y, here 6 * 100 + 9 = 609. The fields checked
        // below must come through the conversion unchanged.
        QCOMPARE(p.xy, 609);
        QCOMPARE(p.x, 6);
        QCOMPARE(p.y, 9);
        QCOMPARE(p.mask, 4);
        QCOMPARE(p.recent, 1);
    }
    // Looks up each row's own code and expects that row's symbol, so two rows with the same code
    // but different symbols would fail. The 21 rows are codes 1 to 12 and 129 to 137.
    void symbolTableHasEveryRow() {
        int count = 0;
        const LegacyTables::SymbolEntry* table = LegacyTables::symbolTable(&count);
        QCOMPARE(count, 21);
        for (int i = 0; i < count; ++i)
            QCOMPARE(LegacyTables::symbol(table[i].legacy).symbol, table[i].symbol);
    }
    // Needs only x, y and symbol: 4 * 100 + 5 = 405, and legacy code 2 becomes symbol 3 of type 0.
    // The mask and recent fields are not assigned, so they are not compared.
    void leftAirConductionPoint() {
        CAudPoint p;
        p.x = 4;
        p.y = 5;
        p.symbol = 2;
        LegacyReader::ConvertLegacyPoint(p);
        QCOMPARE(p.xy, 405);
        QCOMPARE(p.symbol, 3);
        QCOMPARE(p.type, 0);
    }

    // Zero is a real code on both sides (legacy 0 is conventional, result 0 is VRA), so NULL and
    // unknown codes need -1 to stay distinct.
    void method_data() {
        QTest::addColumn<int>("legacy");
        QTest::addColumn<int>("method");
        QTest::newRow("conventional") << 0 << 3;
        QTest::newRow("CPA traditional") << 1 << 1;
        QTest::newRow("VRA") << 2 << 0;
        QTest::newRow("CPA computer") << 3 << 2;
        QTest::newRow("4") << 4 << -1;
        QTest::newRow("NULL") << -1 << -1;
    }
    void method() {
        QFETCH(int, legacy);
        QFETCH(int, method);
        QCOMPARE(LegacyTables::Method(legacy), method);
    }

    // The result is not simply the code minus one: 5 moves to 2, while 3 and 4 keep their numbers.
    // Codes 0 and 6 test just outside both ends of the range.
    void tympanogram_data() {
        QTest::addColumn<int>("legacy");
        QTest::addColumn<int>("tymp");
        QTest::newRow("normal") << 1 << 0;
        QTest::newRow("abnormal") << 2 << 1;
        QTest::newRow("DNT") << 3 << 3;
        QTest::newRow("CNT") << 4 << 4;
        QTest::newRow("tube/perf") << 5 << 2;
        QTest::newRow("0") << 0 << -1;
        QTest::newRow("6") << 6 << -1;
        QTest::newRow("NULL") << -1 << -1;
    }
    void tympanogram() {
        QFETCH(int, legacy);
        QFETCH(int, tymp);
        QCOMPARE(LegacyTables::tympanogram(legacy), tymp);
    }

    void materials_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        // The position in the array is the legacy code, so "NU-6" at index 3 is the text for code
        // 3. The order must not change, and the loop bound must equal the number of texts.
        const char* texts[] = {"",    "NU-CHIPS", "WIPI",    "NU-6",      "PBK-50", "CCT",
                               "MTS", "HAVE",     "w-22",    "SERT",      "GASP",   "OTHER",
                               "DNT", "CNT",      "NU-6(S)", "NU-6(1/2)", "SIN",    "A/B Words"};
        for (int code = 0; code < 18; ++code)
            QTest::addRow("%d", code) << code << QString::fromLatin1(texts[code]);
        // QString comparison treats a null string and an empty one as equal, so this row accepts
        // either for an unknown code.
        QTest::newRow("18") << 18 << QString();
        QTest::newRow("NULL") << -1 << QString();
    }
    void materials() {
        QFETCH(int, code);
        QFETCH(QString, text);
        QCOMPARE(LegacyTables::materials(code), text);
    }

    // The statements are sent to the legacy server as they stand.
    void statements() {
        // The comparison is exact, down to case and repeated spaces. Adjacent literals are joined
        // without a separator, so the space at the end of a piece is part of the statement. In
        // CONVERT, style 101 gives mm/dd/yyyy.
        QCOMPARE(LegacyReader::testInfoStatement(42),
                 QStringLiteral(
                     "SELECT CONVERT(char, Info.[Date], 101) AS date, Info.Testedby, Other.Reliability, "
                     "Other.Method, Other.Comment, Other.Recomm FROM Info INNER JOIN Other ON "
                     "Info.PatientIndex = Other.PatientIndex WHERE (Info.PatientIndex = 42)"));
        QCOMPARE(LegacyReader::immittanceStatement(7),
                 QStringLiteral(
                     "SELECT     TympNormR AS tympr, TympNormL AS tympl, TympPeakYL AS peakyl, TympPeakYR "
                     "AS peakyr, TympAnormLVal AS peakpressl, TympAnormRVal AS peakpressr, TestedL AS "
                     "reflexl, TestedR AS reflexr, DecayL as reflexal, DecayR as reflexar, EFTVolL AS "
                     "etfvoll, EFTVolR AS etfvolr, EFTRelL AS etfrell, EFTRelR AS etfrelr FROM Immit WHERE "
                     "(PatientIndex = 7)"));
        // The inner join returns no row unless the patient has a record in both Impress and
        // Special.
        QCOMPARE(
            LegacyReader::impressionStatement(3),
            QStringLiteral(
                "SELECT Impress.normal_r AS NormalR, Impress.normal_l AS NormalL, Impress.conductive_r AS "
                "ConductR, Impress.conductive_l AS ConductL, Impress.sensorineural_r AS SensR, "
                "Impress.sensorineural_l AS SensL, Impress.sensorineural_sf AS SensSF, Impress.mixed_r AS "
                "MixedR, Impress.mixed_l AS MixedL, Impress.mixed_sf AS MixedSF, Impress.undetermined_r AS "
                "UndetR, Impress.undetermined_l AS UndetL, Impress.undetermined_sf AS UndetSF, "
                "Special.tinnitus_r AS TinnitusR, Special.tinnitus_l AS TinnitusL, Special.fullness_r AS "
                "FullnessR, Special.fullness_l AS FullnessL, Special.hearing_aids_r AS HaR, "
                "Special.hearing_aids_l AS HaL, Special.dizziness AS Dizziness, Special.hx_of_om AS OM, "
                "Special.hx_of_noise_exp AS NoiseExp, Special.enrolled_sped AS Sped, Special.enrolled_speech "
                "AS "
                "SpchLang, Special.famhx AS HxHearingLoss, Impress.conductive_sf AS ConductSF, "
                "Impress.normal_sf AS NormalSF FROM Impress INNER JOIN Special ON Impress.PatientIndex = "
                "Special.PatientIndex Where Impress.PatientIndex = 3"));
        // Column suffixes a, b and c come back as R, L and SF. The c group has only sat, srt and
        // mat, with no lev or pc columns.
        QCOMPARE(LegacyReader::speechStatement(12),
                 QStringLiteral(
                     "SELECT sata AS SatR, srta AS SrtR, lev1a AS Lev1R, lev2a AS Lev2R, pc1a AS Pc1R, "
                     "pc2a AS Pc2R, mata AS MatR, satb AS SatL, srtb AS SrtL, lev1b AS Lev1L, lev2b AS "
                     "Lev2L, pc1b AS Pc1L, pc2b AS Pc2L, matb AS MatL, satc AS SatSF, srtc AS SrtSF, matc "
                     "AS MatSF FROM Speech Where Patientindex = 12"));
        // A negative id keeps its sign in the text. Sorting happens on the stored legacy symbol,
        // before any conversion, and puts the points of one symbol next to each other by rising x.
        QCOMPARE(LegacyReader::pointsStatement(-5),
                 QStringLiteral(
                     "select x,y,symbol,mask from newpoints where patientindex = -5 order by symbol,x"));
    }
};

QTEST_APPLESS_MAIN(TestLegacyConversion)
#include "tst_LegacyConversion.moc"
