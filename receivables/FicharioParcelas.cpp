/*
 * Builds the text for an installment plan from its day offsets; an empty list counts as a first
 * offset of 0, giving "ENT".
 */
#include "receivables/FicharioParcelas.h"

QString DescricaoParcelas(const QList<int>& dias) {
    const int primeiro = dias.isEmpty() ? 0 : dias.first();
    QString d = primeiro == 0 ? QStringLiteral("ENT") : QString::number(primeiro);
    for (int i = 1; i < dias.size(); ++i)
        if (dias.at(i) > 0)
            d = d.trimmed() + QStringLiteral("/ ") + QString::number(dias.at(i));
    if (d.trimmed() != QLatin1String("ENT"))
        d += QStringLiteral(" DIAS");
    return d;
}
