// Pictures of the normal-zone editor for review, written to the build
// folder's screenshots/: the screen with its map, with a cell being edited
// and a cell marked out of limits, and with the fixed pair of thresholds.

#include "EditorCaricato.h"
#include "editors/GrigliaCelle.h"
#include "editors/zones/MP_Normale.h"
#include "editors/zones/MappaLambda.h"

class TstMpNormaleImmagini : public QObject {
    Q_OBJECT
private slots:
    void immagini();
};

void TstMpNormaleImmagini::immagini()
{
    EditorCaricato<MP_Normale> t(1, "DatoNormale", [](SimulatedEcu &e) {
        e.setEngineSpeed(2480);
        e.setZone(2);
    });
    QVERIFY(t.s);
    QVERIFY(t.datiVivi());
    MP_Normale *s = t.s;
    BancoEditori &b = t.b;
    const QString cartella = CartellaImmagini();

    QVERIFY(b.finestra->grab().save(cartella + "/mp_normale_mappa.png"));

    // A rich threshold above 255 committed red, then the editor open on a
    // lean cell.
    MappaLambda *m = s->Mappa();
    m->setCurrentCell(6, 4);
    m->apro();
    QTest::keyClicks(m->DatoEdit(), " 300");
    QTest::keyClick(m->DatoEdit(), Qt::Key_Return);
    m->setCurrentCell(9, 6);
    m->apro();
    QTest::keyClicks(m->DatoEdit(), " 12");
    QVERIFY(b.finestra->grab().save(cartella + "/mp_normale_cella.png"));

    m->confermo();
    s->lista("TipoNOR")->setCurrentIndex(1);
    emit s->lista("TipoNOR")->activated(1);
    QVERIFY(BancoEditori::visibile(s->campo("DatoNormale", 5)));
    QVERIFY(b.finestra->grab().save(cartella + "/mp_normale_soglie.png"));
}

QTEST_MAIN(TstMpNormaleImmagini)
#include "tst_mpnormale_immagini.moc"
