/*
 * Builds a counter editor entirely from its Scheda. The declaration, the rows and the load all
 * derive from it, and the constructor lays out the frame, its rows and the load, then centres the
 * frame.
 */
#include "editors/settings/EditorContatori.h"

#include <QGroupBox>

namespace {

EditorBase::Dichiarazione DichiarazioneDi(const EditorContatori::Scheda &s)
{
    auto d = EditorBase::Dichiarazione::perCodice(s.codiceCarico);
    d.anteprimaTasti = false;
    d.applica = s.applica;
    d.esciSi = s.esciSi;
    d.esciNo = s.esciNo;
    d.caricoIncompleto = EditorBase::CaricoIncompleto::EntrateDigitate;
    return d;
}

} // namespace

RigheEditore EditorContatori::Righe(const Scheda &s)
{
    RigheEditore r;
    for (int i = 0; i < int(s.membri.size()); ++i)
        r << RigaEditore::campo(s.membri[i], s.array, i).senzaMeno();
    return r;
}

TabellaLotto EditorContatori::Letture(const Scheda &s)
{
    const RigheEditore r = Righe(s);
    TabellaLotto t(s.schermata);
    for (int i = 0; i < int(s.membri.size()); ++i)
        t << r.lettura(i, s.membri[i]).suggerimento(QLatin1String(s.array), i);
    return t;
}

EditorContatori::EditorContatori(Applicazione &app, const Scheda &s)
    : EditorBase(app, QLatin1String(s.schermata), DichiarazioneDi(s))
{
    QGroupBox *box = creoRiquadro(QLatin1String(s.riquadro), s.twips);
    // Row i sits at primaRiga + i × passoRighe twips: with 240 and 360, row 2 sits at 960.
    dichiaroRighe(Righe(s), box, [&s](int riga) { return s.primaRiga + riga * s.passoRighe; }, s.colonne);
    impostoLotto(Letture(s));
    centro(box);
}
