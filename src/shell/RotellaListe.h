#pragma once
// A drop-down list takes the mouse wheel only while it has the focus: a
// pointer that merely passes over it while the wheel turns leaves its choice
// alone. The list takes the focus by Tab or a click (never by the wheel).
//
// Usage: ListaSenzaRotella(combo) once, where the list is built.

class QComboBox;

void ListaSenzaRotella(QComboBox *lista);
