/*
 * Picks the customers to be sent a label, sets up the printer and prints each label as a job of
 * its own. The print dialog is on until the first job has gone out, whether a test or a label, and
 * off for the rest. A job that cannot begin ends the whole run.
 */
#include "receivables/EtiquetasCobranca.h"

namespace tulvar::receivables {

db::Result ConsultaEtiquetasCobranca(db::Connection& c, const parties::Periodo& vencimento, bool porNome) {
    // The subquery only tests membership, so a customer with three installments in the period gets
    // one label. Sorting by name falls back on the code for equal names.
    return c.exec(
        QStringLiteral("SELECT codigo, nome, endereco, bairro, nome_cidade, nome_estado, cep FROM clientes "
                       "WHERE codigo IN (SELECT codigo_cliente FROM receber WHERE vencimento BETWEEN :De "
                       "AND :Ate GROUP by codigo_cliente) ") +
            (porNome ? QStringLiteral("order by nome, codigo") : QStringLiteral("order by codigo")),
        {{QStringLiteral("De"), vencimento.de}, {QStringLiteral("Ate"), vencimento.ate}});
}

void ConfigurarImpressoraEtiquetas(print::TextPrinter& p) {
    p.paper().columns = 80;
    p.paper().lines = 66;
    p.paper().autoNewPage = false;
    p.setQuality(print::TextPrinter::Quality::Draft);
    p.setLineSpacing(print::TextPrinter::LineSpacing::Lpi6);
    // The reset has to come before pitch and size, or it would undo them.
    p.font() = {};
    p.font().pitch = print::TextPrinter::Pitch::Cpi12;
    p.font().size = print::TextPrinter::FontSize::Condensed;
}

bool ImprimirEtiquetasCobranca(print::TextPrinter& p, const db::Result& clientes,
                               const std::function<bool(const QString&)>& pergunta,
                               const std::function<void()>& avanca) {
    const bool dialogo = p.showDialog();
    // Puts the caller's dialog setting back on every way out, including an exception from
    // `pergunta` or `avanca`.
    struct Restaura {
        print::TextPrinter& p;
        bool dialogo;
        ~Restaura() { p.setShowDialog(dialogo); }
    } restaura{p, dialogo};
    p.setShowDialog(true);
    const auto etiqueta = [&p](const QStringList& linhas) {
        if (!p.beginDoc())
            return false;
        for (const QString& l : linhas)
            p.print(0, l);
        p.endDoc(false);
        // Reached only after a job was begun, so giving up in the dialog leaves it on for the jobs
        // that follow.
        p.setShowDialog(false);
        return true;
    };
    bool teste = pergunta(QStringLiteral("Deseja Fazer Teste De Posicionamento ?"));
    while (teste) {
        if (!etiqueta(QStringList(6, QString(40, u'x'))))
            return false;
        teste = pergunta(QStringLiteral("Deseja Fazer Teste De Posicionamento Novamente ?"));
    }
    for (int i = 0; i < clientes.rows(); ++i) {
        const auto t = [&](const char* coluna) { return clientes.text(i, QString::fromLatin1(coluna)); };
        // The empty first and last lines bring a label to six lines, the same height as the
        // positioning test.
        if (!etiqueta({QString(), t("nome"), t("endereco"), t("bairro"),
                       t("nome_cidade") + QStringLiteral(" - ") + t("nome_estado") + QStringLiteral(" - ") +
                           t("cep"),
                       QString()}))
            return false;
        if (avanca)
            avanca();
    }
    return true;
}

} // namespace tulvar::receivables
