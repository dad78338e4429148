#include "catalogue/GradeProduto.h"
#include "catalogue/uFrmCadastroProdutos.h"
#include "shell/funcoes_mensagens.h"

#include <QLineEdit>

using namespace tulvar;

bool TFrmCadastroProdutos::ConfereTotaisLoteGrade() {
    // The check's own Alterar shows the record page, whose change would run the check again.
    static bool conferindo = false;
    if (conferindo)
        return true;
    conferindo = true;
    const bool refusou = [this] {
        const Valores v = registroAtual();
        bool ok = false;
        const qint64 codigo = v.value(QStringLiteral("codigo")).toString().toLongLong(&ok);
        if (!ok)
            return false;
        const auto sim = [&](const char* coluna) {
            return v.value(QString::fromLatin1(coluna)).toString().trimmed() == QLatin1String("S");
        };
        const TDecisaoTotais d = DecideTotaisLoteGrade(sim("controlar_grade"), sim("controlar_lote"),
                                                       TotaisLoteGrade(conexao(), codigo));
        if (!d.recusa.isEmpty()) {
            Alerta(d.recusa);
            return true;
        }
        if (!d.estoque)
            return false;
        // Through the register's own buttons, so that a changed stock is logged like a typed one.
        alterarClick();
        if (!editando()) {
            Alerta(QStringLiteral("O estoque do produto não foi ajustado ao total da grade ou do lote."));
            return true;
        }
        texto(QStringLiteral("estoque"))->setText(FormatoGeral(*d.estoque));
        salvarClick();
        return false;
    }();
    conferindo = false;
    return !refusou;
}
