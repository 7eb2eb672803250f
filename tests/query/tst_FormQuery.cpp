// The parameter form driven through its own widgets: lists, edits, the
// selection box, NOT, Add and Remove, with the document's parameter list and
// the messages recorded by the fake frontend.

#include "app/Doc.h"
#include "query/FieldCatalogue.h"
#include "query/ui/FormQuery.h"
#include "support/FakeFrontend.h"
#include "support/TestRegistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {

struct Row {
    QString label;
    QString value;
    QString notText;
};

} // namespace

class TestFormQuery : public QObject {
    Q_OBJECT

private:
    // A form on a document without a login, as the frame shows it.
    struct Fixture {
        FakeFrontend fake;
        CDoc doc{&fake};
        CFormQuery form{&doc};
        Fixture() {
            form.resize(900, 600);
            form.OnInitialUpdate();
            form.show();
        }
        template <class T> T* child(const char* name) {
            return form.findChild<T*>(QString::fromLatin1(name));
        }
        QLineEdit* lower() { return child<QLineEdit>("edit1016"); }
        QLineEdit* upper() { return child<QLineEdit>("edit1013"); }
        QComboBox* box() { return child<QComboBox>("combo1012"); }
        QCheckBox* notBox() { return child<QCheckBox>("check1162"); }
        QLabel* caption() { return child<QLabel>("static1009"); }

        static void clickRow(QTreeWidget* list, const QString& text) {
            const QList<QTreeWidgetItem*> found = list->findItems(text, Qt::MatchExactly, 0);
            QVERIFY2(!found.isEmpty(), qPrintable(text));
            list->scrollToItem(found.first());
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              list->visualItemRect(found.first()).center());
        }
        void choose(const QString& category, const QString& field) {
            clickRow(form.categoryList(), category);
            clickRow(form.availableList(), field);
        }
        void add() { QTest::mouseClick(child<QPushButton>("button1005"), Qt::LeftButton); }
        void removeRow(int row) {
            QTreeWidget* list = form.selectedList();
            if (row >= 0)
                list->setCurrentItem(list->topLevelItem(row));
            QTest::mouseClick(child<QPushButton>("button1006"), Qt::LeftButton);
        }
        void typeInto(QLineEdit* edit, const QString& text) {
            edit->clear();
            QTest::keyClicks(edit, text);
        }
        void typeIntoBox(const QString& text) {
            box()->lineEdit()->clear();
            QTest::keyClicks(box()->lineEdit(), text);
            // Typing completes inline; the text the user settles on is the value.
            box()->setEditText(text);
        }
        QList<Row> rows() {
            QList<Row> out;
            QTreeWidget* list = form.selectedList();
            for (int i = 0; i < list->topLevelItemCount(); ++i) {
                const QTreeWidgetItem* item = list->topLevelItem(i);
                out.append({item->text(0), item->text(1), item->text(3)});
            }
            return out;
        }
        QStringList labels(QTreeWidget* list) {
            QStringList out;
            for (int i = 0; i < list->topLevelItemCount(); ++i)
                out << list->topLevelItem(i)->text(0);
            return out;
        }
    };

    static QImage iconImage(const QTreeWidgetItem* item) { return item->icon(0).pixmap(16, 16).toImage(); }

private slots:
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    void showsTheCatalogueByCategory() {
        Fixture f;
        QCOMPARE(f.doc.m_bCatalogueBuilt, 1);
        QCOMPARE(f.doc.m_fieldCatalogue.size(), 116);
        QCOMPARE(f.labels(f.form.categoryList()), FieldCatalogue::categories());
        QCOMPARE(f.form.categoryList()->headerItem()->text(0), QStringLiteral("Field Catagory"));
        QVERIFY(f.form.categoryList()->columnWidth(0) >= 250);

        QTreeWidget* selected = f.form.selectedList();
        QCOMPARE(selected->columnCount(), 4);
        QCOMPARE(selected->headerItem()->text(0), QStringLiteral("Item"));
        QCOMPARE(selected->headerItem()->text(1), QStringLiteral("Parameters"));
        QCOMPARE(selected->headerItem()->text(3), QStringLiteral("Not"));
        QVERIFY(selected->isColumnHidden(2));
        QVERIFY(!selected->isColumnHidden(3));
        QVERIFY(f.form.availableList()->isColumnHidden(1));
        QVERIFY(f.form.availableList()->isColumnHidden(2));

        // Nothing to enter before a field is chosen; the notice is always there.
        QVERIFY(!f.lower()->isVisible());
        QVERIFY(!f.box()->isVisible());
        QVERIFY(!f.caption()->isVisible());
        QVERIFY(f.child<QLabel>("static1015")->isVisible());
        QVERIFY(f.child<QLabel>("staticWarning")
                    ->text()
                    .contains("All query parameters are ANDed in the query!!"));
    }

    void choosingACategoryListsItsFields() {
        Fixture f;
        f.clickRow(f.form.categoryList(), "Hearing Test Results");
        QTreeWidget* available = f.form.availableList();
        QCOMPARE(available->topLevelItemCount(), 17);
        QCOMPARE(available->topLevelItem(0)->text(0), QStringLiteral("Test Date"));
        QCOMPARE(available->topLevelItem(0)->text(1), QStringLiteral("Aud.TestDate"));
        QCOMPARE(available->topLevelItem(16)->text(2), QStringLiteral("16"));

        // The chosen category has its own icon; the others share the plain one.
        QTreeWidget* categories = f.form.categoryList();
        const QImage plain = iconImage(categories->topLevelItem(0));
        const QImage chosen = iconImage(categories->topLevelItem(1));
        QVERIFY(plain != chosen);
        QCOMPARE(iconImage(categories->topLevelItem(2)), plain);

        f.clickRow(categories, "Demographics");
        QCOMPARE(available->topLevelItemCount(), 12);
        QCOMPARE(iconImage(categories->topLevelItem(0)), chosen);
        QCOMPARE(iconImage(categories->topLevelItem(1)), plain);
    }

    void sameLabelInTwoCategoriesIsTwoFields() {
        Fixture f;
        f.choose("Speech/Language/Learning", "Test Date");
        QCOMPARE(f.form.currentExpr(), QStringLiteral("speech.TestDate"));
        QCOMPARE(f.upper()->text(), QStringLiteral("1/1/2020"));
        f.choose("Hearing Test Results", "Test Date");
        QCOMPARE(f.form.currentExpr(), QStringLiteral("Aud.TestDate"));
        QCOMPARE(f.upper()->text(), f.doc.m_strToday);
    }

    void rangeFieldOffersTwoEditsWithPrefills() {
        Fixture f;
        f.choose("Demographics", "Birth Date");
        QCOMPARE(f.caption()->text(), QStringLiteral("Value between:"));
        QCOMPARE(f.child<QLabel>("static1011")->text(), QStringLiteral("and"));
        QCOMPARE(f.lower()->text(), QStringLiteral("1/1/1900"));
        QCOMPARE(f.upper()->text(), f.doc.m_strToday);
        QVERIFY(f.lower()->isVisible() && f.upper()->isVisible());
        QVERIFY(!f.box()->isVisible());
        QVERIFY(!f.child<QLabel>("static1010")->isVisible());

        QLabel* label = f.child<QLabel>("static1014");
        QCOMPARE(label->text(), QStringLiteral("Birth Date"));
        QVERIFY(label->font().bold());
        QVERIFY(label->font().underline());
        QCOMPARE(label->font().pixelSize(), 14);
    }

    void choiceFieldOffersTheSelectionBox() {
        Fixture f;
        f.notBox()->setChecked(true);
        f.choose("Demographics", "Gender");
        QCOMPARE(f.caption()->text(), QStringLiteral("Selection:"));
        QVERIFY(f.box()->isVisible());
        QVERIFY(!f.lower()->isVisible() && !f.upper()->isVisible());
        QCOMPARE(f.box()->count(), 2);
        QCOMPARE(f.box()->itemText(0), QStringLiteral("Female"));
        QCOMPARE(f.box()->currentText(), QString());
        QVERIFY(!f.notBox()->isChecked()); // choosing a field clears NOT
    }

    void selectionBoxFitsItsChoices_data() {
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("field");
        QTest::newRow("Female/Male") << "Demographics"
                                     << "Gender";
        QTest::newRow("races") << "Demographics"
                               << "Race";
        QTest::newRow("test names") << "Speech/Language/Learning"
                                    << "Speech Test Name";
    }

    void selectionBoxFitsItsChoices() {
        QFETCH(QString, category);
        QFETCH(QString, field);
        Fixture f;
        f.form.resize(1600, 700); // a full-screen window
        f.choose(category, field);
        QTRY_VERIFY(f.box()->isVisible());
        QCoreApplication::processEvents();
        // Every choice shows whole in the box's field...
        QComboBox* box = f.box();
        QVERIFY(box->count() > 1);
        int widest = 0;
        for (int i = 0; i < box->count(); ++i)
            widest = std::max(widest, box->fontMetrics().horizontalAdvance(box->itemText(i)));
        QVERIFY2(box->lineEdit()->width() >= widest,
                 qPrintable(QStringLiteral("%1 < %2").arg(box->lineEdit()->width()).arg(widest)));
        // ... and the box is no wider than that needs (with its button and
        // margins, at least its 230 pixels), not stretched over the form.
        QVERIFY2(box->width() <= std::max(230, widest + 80),
                 qPrintable(QStringLiteral("%1 for %2").arg(box->width()).arg(widest)));
        QCOMPARE(box->width(), std::max(230, box->sizeHint().width()));
    }

    void standardDeviationGetsTheRangeEdits() {
        Fixture f;
        f.choose("Speech/Language/Learning", "Standard Deviation");
        QVERIFY(f.lower()->isVisible() && f.upper()->isVisible());
        QCOMPARE(f.lower()->text(), QString());
        f.typeInto(f.lower(), "-1");
        f.typeInto(f.upper(), "1.5");
        f.add();
        QCOMPARE(f.rows().size(), 1);
        QCOMPARE(f.rows().at(0).value, QStringLiteral("between -1 and 1.5"));
    }

    void addShowsTheValueText_data() {
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("lower"); // null: keep the prefill
        QTest::addColumn<QString>("upper");
        QTest::addColumn<int>("choice"); // index chosen from the box, -1: type `text`
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("notFlag");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("storedMin");
        QTest::addColumn<QStringList>("storedValues");

        const QString keep;
        QTest::newRow("text choice") << "Demographics"
                                     << "Gender" << keep << keep << 0 << "" << false << "= Female"
                                     << "" << QStringList{"Female"};
        QTest::newRow("typed text not in the list")
            << "Demographics"
            << "School District" << keep << keep << -1 << "Lakeside Academy" << false << "= Lakeside Academy"
            << "" << QStringList{"Lakeside Academy"};
        QTest::newRow("index choice")
            << "Hearing Test Results"
            << "Method" << keep << keep << 4 << "" << true << "= ABR"
            << ""
            << QStringList{"4", "VRA", "CPA - Traditional", "CPA - Computer", "Conventional", "ABR", "OAE"};
        QTest::newRow("typed entry of an index list")
            << "Hearing Test Results"
            << "Reliability" << keep << keep << -1 << "Fair" << false << "= Fair"
            << "" << QStringList{"2", "Good", "Good - Fair", "Fair", "Fair - Poor", "Poor"};
        QTest::newRow("exact") << "Demographics"
                               << "Zipcode" << keep << keep << -1 << "53705" << false << " equals 53705"
                               << "53705" << QStringList{};
        QTest::newRow("range as typed") << "Hearing - Speech"
                                        << "SRT - Right Ear"
                                        << "10"
                                        << "x" << -1 << "" << false << "between 10 and x"
                                        << "10" << QStringList{};
        QTest::newRow("score") << "Hearing - Speech"
                               << "Scores - Left Ear" << keep << "80" << -1 << "" << true
                               << "between 0 and 80"
                               << "0" << QStringList{};
        QTest::newRow("years,months") << "Demographics"
                                      << "Current Age (Years, Months)"
                                      << "2,6"
                                      << "3" << -1 << "" << false << "between 2,6 and 3,0"
                                      << "30" << QStringList{};
        QTest::newRow("leading comma is months 0") << "Demographics"
                                                   << "Current Age (Years, Months)"
                                                   << ",6"
                                                   << "1,15" << -1 << "" << false << "between 0,0 and 2,3"
                                                   << "0" << QStringList{};
        QTest::newRow("kind 3 prefills")
            << "Cochlear Implant"
            << "Age at Implant (Years, Months)" << keep << keep << -1 << "" << false << "between 0,0 and 0,0"
            << "0" << QStringList{};
    }

    void addShowsTheValueText() {
        QFETCH(QString, category);
        QFETCH(QString, field);
        QFETCH(QString, lower);
        QFETCH(QString, upper);
        QFETCH(int, choice);
        QFETCH(QString, text);
        QFETCH(bool, notFlag);
        QFETCH(QString, value);
        QFETCH(QString, storedMin);
        QFETCH(QStringList, storedValues);

        Fixture f;
        f.choose(category, field);
        if (!lower.isNull())
            f.typeInto(f.lower(), lower);
        if (!upper.isNull())
            f.typeInto(f.upper(), upper);
        if (choice >= 0)
            f.box()->setCurrentIndex(choice);
        else if (!text.isEmpty())
            f.typeIntoBox(text);
        if (notFlag)
            QTest::mouseClick(f.notBox(), Qt::LeftButton);
        f.add();

        QCOMPARE(f.fake.texts(), QStringList{});
        QCOMPARE(f.rows().size(), 1);
        QCOMPARE(f.rows().at(0).label, field);
        QCOMPARE(f.rows().at(0).value, value);
        QCOMPARE(f.rows().at(0).notText, notFlag ? QStringLiteral("NOT") : QString());
        QCOMPARE(f.doc.m_bHasParams, 1);
        const CQueryField* param = f.doc.m_queryParams.at(0);
        QCOMPARE(param->m_strMin, storedMin);
        QCOMPARE(param->m_values, storedValues);
        QCOMPARE(param->m_bNot, notFlag ? 1 : 0);
    }

    void addWithoutAValueTellsAndAddsNothing_data() {
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("text choice, empty") << "Demographics"
                                            << "Race"
                                            << ""
                                            << "Please select from the droplist!";
        QTest::newRow("index choice, nothing chosen") << "Hearing Test Results"
                                                      << "Reliability"
                                                      << ""
                                                      << "Please select from the droplist!";
        QTest::newRow("index choice, typed text is no entry") << "Hearing Test Results"
                                                              << "Reliability"
                                                              << "Excellent"
                                                              << "Please select from the droplist!";
        QTest::newRow("exact, empty") << "Demographics"
                                      << "Zipcode"
                                      << ""
                                      << "Please enter a value for the parameter!";
    }

    void addWithoutAValueTellsAndAddsNothing() {
        QFETCH(QString, category);
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        Fixture f;
        f.choose(category, field);
        if (!typed.isEmpty())
            f.typeIntoBox(typed);
        f.add();
        QCOMPARE(f.fake.texts(), QStringList{message});
        QCOMPARE(f.fake.messages.at(0).icon, Frontend::NoIcon);
        QVERIFY(f.rows().isEmpty());
        QVERIFY(f.doc.m_queryParams.isEmpty());
        QCOMPARE(f.doc.m_bHasParams, 0);
    }

    void addWithoutAChosenFieldDoesNothing() {
        Fixture f;
        f.add();
        QVERIFY(f.fake.messages.isEmpty());
        QVERIFY(f.doc.m_queryParams.isEmpty());
    }

    void choosingWithoutASelectionTells() {
        Fixture f;
        f.clickRow(f.form.categoryList(), "Demographics");
        f.form.availableList()->clearSelection();
        f.form.OnDblclkAvailable();
        QCOMPARE(f.fake.texts(), QStringList{"Please Make a Selection"});
        QCOMPARE(f.fake.messages.at(0).icon, Frontend::Error);
        QVERIFY(f.form.currentExpr().isEmpty());
    }

    void addingAFieldAgainReplacesItsValueAndKeepsNot() {
        Fixture f;
        f.choose("Demographics", "Gender");
        f.box()->setCurrentIndex(0);
        QTest::mouseClick(f.notBox(), Qt::LeftButton);
        f.add();
        f.choose("Demographics", "Gender");
        f.box()->setCurrentIndex(1);
        f.add();
        QCOMPARE(f.doc.m_queryParams.size(), 1);
        QCOMPARE(f.rows().size(), 1);
        QCOMPARE(f.rows().at(0).value, QStringLiteral("= Male"));
        QCOMPARE(f.rows().at(0).notText, QStringLiteral("NOT"));
    }

    void rowsAreNewestFirstAndRemoveTakesTheRowShown() {
        Fixture f;
        f.choose("Demographics", "Gender");
        f.box()->setCurrentIndex(0);
        f.add();
        f.choose("Demographics", "Bilingual");
        f.box()->setCurrentIndex(1);
        f.add();
        f.choose("Demographics", "Zipcode");
        f.typeIntoBox("53705");
        f.add();
        QCOMPARE(f.rows().size(), 3);
        QCOMPARE(f.rows().at(0).label, QStringLiteral("Zipcode"));
        QCOMPARE(f.rows().at(2).label, QStringLiteral("Gender"));

        f.removeRow(-1); // nothing selected: nothing removed
        QCOMPARE(f.doc.m_queryParams.size(), 3);

        f.removeRow(0);
        QCOMPARE(f.doc.m_queryParams.size(), 2);
        QCOMPARE(f.doc.m_queryParams.last()->m_strLabel, QStringLiteral("Bilingual"));
        QCOMPARE(f.rows().at(0).label, QStringLiteral("Bilingual"));

        f.removeRow(1); // Gender, the oldest
        QCOMPARE(f.doc.m_queryParams.size(), 1);
        QCOMPARE(f.doc.m_queryParams.first()->m_strLabel, QStringLiteral("Bilingual"));
        QCOMPARE(f.doc.m_bHasParams, 1);
        f.removeRow(0);
        QVERIFY(f.rows().isEmpty());
        QCOMPARE(f.doc.m_bHasParams, 0);
    }

    void updateRefreshesFromTheDocument() {
        Fixture f;
        CQueryField param = *FieldCatalogue::findByExpr(f.doc.m_fieldCatalogue, "Subjects.Race");
        param.m_values = QStringList{"Asian"};
        f.doc.m_queryParams.append(param);
        f.doc.UpdateAllViews(nullptr, HINT_PLAIN);
        QCOMPARE(f.rows().size(), 1);
        QCOMPARE(f.rows().at(0).value, QStringLiteral("= Asian"));
        QCOMPARE(f.doc.m_bHasParams, 1);
    }

    void chosenFieldSurvivesARebuiltCatalogue() {
        // Opening a query file resets and rebuilds the catalogue behind the form.
        Fixture f;
        f.choose("Demographics", "Gender");
        f.doc.ResetQuery();
        f.doc.BuildFieldCatalogue();
        f.doc.m_bCatalogueBuilt = 1;
        f.doc.UpdateAllViews(nullptr, HINT_PLAIN);
        f.box()->setCurrentIndex(1);
        f.add();
        QCOMPARE(f.doc.m_queryParams.size(), 1);
        QCOMPARE(f.doc.m_queryParams.at(0)->m_values, QStringList{"Male"});
    }

    void newSessionClearsTheFormAndRebuildsAfterTheReset() {
        Fixture f;
        f.choose("Demographics", "Gender");
        f.box()->setCurrentIndex(0);
        f.add();
        // File > New: the hint, then the document's reset.
        f.doc.UpdateAllViews(nullptr, HINT_NEW_SESSION);
        QVERIFY(f.form.currentExpr().isEmpty());
        QVERIFY(!f.box()->isVisible());
        QVERIFY(!f.caption()->isVisible());
        QCOMPARE(f.form.availableList()->topLevelItemCount(), 0);
        f.doc.ResetQuery();
        QCOMPARE(f.doc.m_bCatalogueBuilt, 0);
        QTRY_COMPARE(f.doc.m_bCatalogueBuilt, 1);
        QCOMPARE(f.doc.m_fieldCatalogue.size(), 116);
        QCOMPARE(f.labels(f.form.categoryList()), FieldCatalogue::categories());
        QVERIFY(f.rows().isEmpty());
        QCOMPARE(f.doc.m_bHasParams, 0);

        f.add(); // no field chosen since the reset
        QVERIFY(f.doc.m_queryParams.isEmpty());
        QVERIFY(f.fake.messages.isEmpty());
    }

    void irbNumbersComeFromTheRegistry() {
        Fixture f;
        QVERIFY(TestRegistry::shared().connect(f.doc.m_adoCore));
        f.doc.ResetQuery();
        f.form.OnActivateView(true, &f.form, nullptr);
        f.choose("Miscellaneous", "Previous Participation in IRB #");
        const QStringList irbs = FieldCatalogue::LoadIrbNumbers(f.doc.m_adoCore);
        QVERIFY(!irbs.isEmpty());
        QStringList offered;
        for (int i = 0; i < f.box()->count(); ++i)
            offered << f.box()->itemText(i);
        QCOMPARE(offered, irbs);
    }

    void looksTidy() {
        Fixture f;
        f.choose("Demographics", "Current Age (Years, Months)");
        f.typeInto(f.lower(), "2,6");
        f.add();
        f.choose("Demographics", "Gender");
        f.box()->setCurrentIndex(0);
        QTest::mouseClick(f.notBox(), Qt::LeftButton);
        f.add();
        f.choose("Demographics", "Race");
        const QImage shot = f.form.grab().toImage();
        QCOMPARE(shot.size(), QSize(900, 600));
        if (qEnvironmentVariableIsSet("QUERY_GRAB_DIR"))
            shot.save(qEnvironmentVariable("QUERY_GRAB_DIR") + "/FormQuery.png");
        // Every control lies inside the form, none on top of another.
        QList<QRect> boxes;
        for (const char* name : {"list1003", "list1001", "list1002", "combo1012", "check1162", "button1005",
                                 "button1006", "staticWarning", "static1014", "static1009"}) {
            QWidget* w = f.child<QWidget>(name);
            const QRect box(w->mapTo(&f.form, QPoint(0, 0)), w->size());
            QVERIFY2(f.form.rect().contains(box), name);
            for (const QRect& other : boxes)
                QVERIFY2(!other.intersects(box), name);
            boxes << box;
        }
        f.choose("Cochlear Implant", "Length of Hearing Aid Use - Right Ear (Years, Months)");
        QVERIFY(f.lower()->isVisible());
        QCoreApplication::processEvents(); // the layout follows the new caption
        QVERIFY(f.caption()->width() >= f.caption()->sizeHint().width());
        if (qEnvironmentVariableIsSet("QUERY_GRAB_DIR"))
            f.form.grab().save(qEnvironmentVariable("QUERY_GRAB_DIR") + "/FormQuery-range.png");
    }
};

QTEST_MAIN(TestFormQuery)
#include "tst_FormQuery.moc"
