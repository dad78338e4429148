#include "shell/funcoes_impressoras.h"

using tulvar::ui::PrinterEntry;
using tulvar::ui::Printers;

namespace {
const QString kSemImpressora = QStringLiteral("Nenhuma impressora Padrão foi detectada");
}

QStringList ListaImpressoras() {
    QStringList out;
    for (const PrinterEntry& p : Printers::installed())
        out << p.name;
    return out;
}

QString GetDefaultPrinterName() {
    const QString n = Printers::defaultName();
    return n.isEmpty() ? kSemImpressora : n;
}

void SetaImpressora(const QString& nomeImp) {
    const QString nome = nomeImp.trimmed();
    if (nome == GetDefaultPrinterName().trimmed())
        return;
    const QStringList lista = ListaImpressoras();
    for (int i = 0; i < lista.size(); ++i)
        if (lista[i].trimmed().compare(nome, Qt::CaseInsensitive) == 0) {
            ImpressoraPadrao(i);
            return;
        }
}

void ImpressoraPadrao(int indice) {
    const QList<PrinterEntry> lista = Printers::installed();
    if (indice >= 0 && indice < lista.size())
        Printers::setDefault(lista[indice].name);
}

ImpressoraDoTrabalho::ImpressoraDoTrabalho(const QString& nomeImp) : anterior_(GetDefaultPrinterName()) {
    SetaImpressora(nomeImp);
}

ImpressoraDoTrabalho::~ImpressoraDoTrabalho() {
    if (anterior_ == kSemImpressora)
        Printers::setDefault(QString()); // there was no default: forget the job's choice
    else
        SetaImpressora(anterior_);
}
