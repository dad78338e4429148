/*
 * Changes one installment of a note and spreads the difference over others, from a small form
 * group down to the `nota3` rows. Preenche keeps the clicked row's key and shows its date and
 * value; recalcularClick checks what was typed and calls RecalculaParcelas, which locks, computes
 * and writes in one booking. Missing input ends the click with a message, while a malformed date
 * or an installment foreign to the note throws Failure.
 */
#include "nfe/RecalcularNFe.h"

#include "nfe/uFrmEmitirNFE.h"
#include "platform/core/Failure.h"
#include "platform/core/Format.h"
#include "platform/db/Booking.h"
#include "platform/ui/Guard.h"
#include "shell/EditorValor.h"
#include "shell/funcoes_mensagens.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <vector>

using namespace tulvar;

namespace {
QString S(const char* s) {
    return QString::fromUtf8(s);
}
} // namespace

namespace nfe {

bool RecalculaParcelas(db::Connection& c, int loja, qint64 numero, qint64 atual, const QDate& data,
                       const Decimal& valor) {
    bool feito = false;
    db::runBooking(c, db::Isolation::ReadCommitted, [&](db::Transaction&) {
        // Cleared on entry, so that a body run again would not keep an earlier run's result.
        feito = false;
        const db::Params nota{{S("nNum"), numero}, {S("wL"), loja}};
        // The row locks make a second recalculation of the same note wait for this one. The `pk`
        // order decides which installments come after the current one.
        const auto r = c.exec(
            S("select pk, valor from nota3 where numero = :nNum and loja = :wL order by pk for update"),
            nota);
        struct Parcela {
            qint64 pk;
            Decimal valor;
        };
        std::vector<Parcela> ps;
        int ic = -1;
        for (int i = 0; i < r.rows(); ++i) {
            // A null value counts as zero in the spread.
            ps.push_back({*r.integer(i, 0), r.decimal(i, 1).value_or(Decimal())});
            if (ps.back().pk == atual)
                ic = i;
        }
        if (ic < 0)
            throw Failure(S("Parcela Não Foi Selecionada !"));
        const int total = int(ps.size());
        // The others pass no date and keep their due date; the current installment gets the new
        // one.
        const auto grava = [&](const Parcela& p, std::optional<QDate> vencimento) {
            db::Params q{{S("pk"), p.pk}, {S("wL"), loja}, {S("v"), QVariant::fromValue(p.valor)}};
            QString sql = S("update nota3 set valor = :v");
            if (vencimento) {
                sql += S(", vencimento = :d");
                q.append({S("d"), *vencimento});
            }
            c.exec(sql + S(" where pk = :pk and loja = :wL"), q);
        };
        if (total > 1) {
            // The others: those after the current one, or all the others when it is the last.
            const int n = ic == total - 1 ? total - 1 : total - 1 - ic;
            if (n == 0)
                return;
            // Positive when the installment shrinks, so the others grow. With four of 100.00 and
            // the first set to 90.00, d is 10.00, n is 3, s is 3.33 and resto is 0.01: the others
            // become 103.34, 103.33 and 103.33.
            const Decimal d = ps[ic].valor - valor;
            const Decimal s = d.divided(Decimal::fromInt(n), 2, Rounding::HalfEven);
            const Decimal resto = d - s * Decimal::fromInt(n);
            std::vector<int> outras;
            // The index wraps for the last installment: of four, index 3 gives 0, 1, 2, while
            // index 1 gives 2, 3.
            for (int k = 1; k <= n; ++k)
                outras.push_back((ic + k) % total);
            for (int k : outras)
                ps[k].valor += s;
            // A share rounded up overshoots: 20.00 over three gives 6.67 each and -0.01 left,
            // which comes off the last one. The installments thus keep their former sum.
            if (resto.sign() > 0)
                ps[outras.front()].valor += resto;
            else if (resto.sign() < 0)
                ps[outras.back()].valor += resto;
            for (int k : outras)
                grava(ps[k], std::nullopt);
        }
        ps[ic].valor = valor;
        grava(ps[ic], data);
        feito = true;
    });
    return feito;
}

} // namespace nfe

TGrupoRecalcularNFe::TGrupoRecalcularNFe(TFrmEmitirNFE& janela, QWidget* pai)
    : QGroupBox(S("Recalcular"), pai), janela_(janela) {
    setObjectName(S("GrupoRecalcular"));
    auto* l = new QGridLayout(this);
    data_parcela = new QLineEdit(this);
    data_parcela->setObjectName(S("data_parcela"));
    data_parcela->setInputMask(S("99/99/9999;_"));
    valor_parcela = new TEditorValor("valor_parcela", this);
    valor_parcela->Mostra(Decimal(0, 2));
    recalcular = new QPushButton(S("Recalcular"), this);
    recalcular->setObjectName(S("recalcular"));
    auto* rd = new QLabel(S("Data"), this);
    rd->setBuddy(data_parcela);
    auto* rv = new QLabel(S("Valor"), this);
    rv->setBuddy(valor_parcela);
    l->addWidget(rd, 0, 0);
    l->addWidget(data_parcela, 1, 0);
    l->addWidget(rv, 0, 1);
    l->addWidget(valor_parcela, 1, 1);
    l->addWidget(recalcular, 1, 2);
    ui::connectGuarded(recalcular, &QPushButton::clicked, this, [this] { recalcularClick(); });
}

void TGrupoRecalcularNFe::Preenche(qint64 pk, const QDate& data, const Decimal& valor) {
    parcela = pk;
    data_parcela->setText(data.toString(S("dd/MM/yyyy")));
    valor_parcela->Mostra(valor);
}

void TGrupoRecalcularNFe::DefineEdicao(bool edicao) {
    setEnabled(edicao);
}

void TGrupoRecalcularNFe::recalcularClick() {
    const QString t = data_parcela->text();
    // The mask leaves its slashes in the text of an empty field, so they are removed before the
    // test.
    if (QString(t).remove(u'/').trimmed().isEmpty()) {
        Alerta(S("Data Para Recalcular Parcela Não Foi Informada !"));
        data_parcela->setFocus();
        return;
    }
    const auto data = parseScreenDate(t);
    if (!data)
        throw Failure(S("Data inválida: %1").arg(t));
    if (!valor_parcela->Conclui())
        return;
    const Decimal valor = valor_parcela->Valor();
    if (valor.isZero()) {
        Alerta(S("Valor Inválido Para Recalcular Parcela !"));
        valor_parcela->setFocus();
        return;
    }
    const auto& r = janela_.Registro();
    // A successful click does not clear `parcela`; RecalculaParcelas refuses a key that is not
    // among the note's rows.
    if (!parcela || !r.Numero()) {
        Alerta(S("Parcela Não Foi Selecionada !"));
        return;
    }
    if (!nfe::RecalculaParcelas(janela_.Registro().Conexao(), r.Loja(), *r.Numero(), *parcela, *data,
                                valor)) {
        Alerta(S("Impossível Atualizar Parcelas Restantes !"));
        return;
    }
    janela_.AtualizaSQL();
    data_parcela->clear();
    valor_parcela->Mostra(Decimal(0, 2));
}
