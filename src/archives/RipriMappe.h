#pragma once
// The map update disk restore screen: the technician chooses the drive and
// folder of a disk, its maps (DBTEMP.MDB read in place, read-only) show in
// the picker, and the chosen ones are merged into the map archive with their
// notes and map-set files. A map the archive already holds is replaced only
// after a question. The disk is copied into TEMP of the program folder for
// the restore and TEMP is deleted at its end. Records of the disk whose names
// cannot be used, and maps whose files are links, are not shown; a chosen map
// that the disk does not hold is named as not restored. Of files that bear a
// map's names (letter case and blanks aside: `lpg/` beside `LPG/`, `m1.lvt`
// beside `M1.LVT`) only the one in the folders the record names, spelled as
// the record spells it, is restored (none when no file is spelled so), and
// the closing message names the others as not used. A disk whose database
// is a link is not read at all.

#include "archives/SchermataDiscoMappe.h"

class RipriMappe : public SchermataDiscoMappe {
    Q_OBJECT
public:
    explicit RipriMappe(Applicazione &app);

    QPushButton *Ripristina() const { return Azione(); }
    void Ripristina_Click() { Azione_Click(); }

protected:
    void Azione_Click() override;
    void Form_Resize() override;

private:
    void DiscoCambiato(int indice);
    void CartellaCambiata(const QString &percorso);
};
