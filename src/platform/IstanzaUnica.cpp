/*
 * Turns one non-waiting try of the lock file into the running-copy answer: taken here, held by
 * another copy, or refused, which reports NonBloccabile with the reason kept in m_blocco for
 * perche().
 */
#include "IstanzaUnica.h"

IstanzaUnica::IstanzaUnica(const QString &cartella) : m_blocco(cartella + u'/' + NomeFile()) {}

IstanzaUnica::~IstanzaUnica() = default;

IstanzaUnica::Stato IstanzaUnica::acquisisci()
{
    switch (m_blocco.provo()) {
    case BloccoFile::Stato::Preso: return Stato::Presa;
    case BloccoFile::Stato::Tenuto: return Stato::AltraCopia;
    case BloccoFile::Stato::Rifiutato: break;
    }
    return Stato::NonBloccabile;
}

void IstanzaUnica::rilascio() { m_blocco.lascio(); }
