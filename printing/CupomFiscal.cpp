/*
 * Prints one sale on the fiscal printer in two phases: it loads the sale in progress from the
 * station's tables and then sends the printer its commands in a fixed order. A single object
 * carries the loaded rows, the running tax totals and the outcome through both phases. The
 * accepted closing command is the turning point: before it a problem means a coupon not printed,
 * after it only an added message. The free functions at the end hold the item and payment rules,
 * which need neither printer nor database.
 */
#include "printing/CupomFiscal.h"

#include "platform/core/Clock.h"
#include "platform/core/Failure.h"
#include "platform/core/Format.h"
#include "platform/fiscal/ImpressoraFiscal.h"
#include "pos/GanchoImpressaoVenda.h"
#include "pos/TabelasVenda.h"
#include "shell/funcoes_texto.h"

#include <QFile>
#include <QHash>
#include <QStringList>

#include <utility>

namespace tulvar::printing {

namespace {

using namespace tulvar::fiscal;

// The literals are read as UTF-8, so the accented messages keep their characters.
QString S(const char* t) {
    return QString::fromUtf8(t);
}

constexpr int kFarmacia = 4;
const char* const kCrLf = "\r\n";

// Ties go to the even digit: 0.125 becomes 0.12 and 0.135 becomes 0.14. The checks below compare
// amounts after this rounding, so a fraction too small to print does not count as an amount.
Decimal R2(const Decimal& v) {
    return v.rounded(2, Rounding::HalfEven);
}

QString F2(const Decimal& v) { // "0.00"
    return formatDecimalPlain(v, 2, Rounding::HalfEven);
}

QString F3(const Decimal& v) { // "0.000"
    return formatDecimalPlain(v, 3, Rounding::HalfEven);
}

QString Milhar(const Decimal& v) { // "#,##0.00"
    return formatDecimal(v, 2, Rounding::HalfEven);
}

// Goes through a 64-bit integer and drops the fraction without rounding: 1.999 gives 1.
Decimal ParteInteira(const Decimal& v) {
    return Decimal::fromInt(v.toInt64(Rounding::Truncate));
}

// One call of the library: its code kept, the status bar brought up to date.
bool Ok(int codigo) {
    // Must be stored before the check, which takes no argument. Promissoria also reads the code
    // from here to report a failed command.
    iRetorno = codigo;
    return Analisa_iRetorno_Ok();
}

// The approximate federal and state rates of an NCM code, in percent.
struct TAliquotasNcm {
    Decimal nac, est;
};

// The rates of every code in one query; a code missing from the table (or no table imported yet)
// counts as no tax.
QHash<QString, TAliquotasNcm> AliquotasNcm(db::Connection& c, const QList<TItemCupom>& itens) {
    // Each code is listed once and empty ones are left out; when nothing remains, the database is
    // not asked at all.
    QStringList codigos;
    for (const TItemCupom& i : itens)
        if (!i.ncm.isEmpty() && !codigos.contains(i.ncm))
            codigos << i.ncm;
    QHash<QString, TAliquotasNcm> r;
    // to_regclass gives NULL for an unknown table instead of raising an error. Selecting from a
    // missing table would make PostgreSQL abort the surrounding transaction, and with it the
    // booking.
    if (codigos.isEmpty() ||
        c.exec(S("SELECT to_regclass('ncm') IS NOT NULL")).flag(0, 0) != std::optional<bool>(true))
        return r;
    QStringList elementos;
    // Builds the elements of a PostgreSQL array literal, each in double quotes. Backslashes are
    // doubled before the quotes are escaped; the other way round, the backslashes added for the
    // quotes would be doubled too.
    for (QString n : codigos)
        elementos << u'"' + n.replace(u'\\', S("\\\\")).replace(u'"', S("\\\"")) + u'"';
    // DISTINCT ON keeps one row per code, and ordering by ctid makes it the one stored first in
    // the table when a code occurs more than once.
    const db::Result q = c.exec(S("SELECT DISTINCT ON (ncm) ncm, aliq_nac, paliq_est FROM ncm "
                                  "WHERE ncm = ANY(:pNcm::text[]) ORDER BY ncm, ctid"),
                                {{S("pNcm"), QString(u'{' + elementos.join(u',') + u'}')}});
    for (int i = 0; i < q.rows(); ++i)
        r.insert(q.text(i, 0), {q.decimalOr(i, S("aliq_nac")), q.decimalOr(i, S("paliq_est"))});
    return r;
}

// The voucher file is gone when the coupon is over, whatever happened.
struct TApagaArquivo {
    QString arquivo;
    ~TApagaArquivo() {
        if (!arquivo.isEmpty())
            QFile::remove(arquivo);
    }
};

// The sale's single header row. The order of `valores` matters: Pagamentos picks the forms by
// index, and FinalizadoraUltrapassa treats the later entries as paid after the earlier ones.
struct TCabecalhoCupom {
    Decimal total, desconto, valor_farmaciapopular;
    QString tipo, codigo_cliente, nome_cliente;
    QList<Decimal> valores; // dinheiro, cheque_bom, cheque_pre, cartao, ticket, outros
};

struct TParcelaCupom {
    QDate vencimento;
    Decimal valor;
};

// Good for one coupon: the tax totals, the messages and the closed flag build up and are not
// reset. It keeps references into the context, which must outlive it.
class TCupom {
public:
    // `venda` and `ambiente` are dereferenced here without a test, so both must be set; the
    // connection and `Param` are needed later in the same way.
    explicit TCupom(const TContextoImpressao& k) : k_(k), v_(*k.venda), amb_(*k.ambiente) {}

    TCupomFiscal Imprime() {
        // Declared outside the try, so the file is removed on leaving the method, whether the
        // coupon was printed, refused or ended by an exception. An empty name removes nothing.
        TApagaArquivo apaga{amb_.arquivoComprovanteFP};
        try {
            Le();
            Emite();
        } catch (const std::exception& e) {
            const auto* f = dynamic_cast<const Failure*>(&e);
            const QString erro = f ? f->message() : QString::fromUtf8(e.what());
            // An exception is reported by how far the coupon got. Before the closing its own text
            // is shown; after it, the lack of a number means the number reading failed, and with a
            // number present only a linked receipt can have failed.
            if (!fechado_)
                r_.mensagens << erro;
            else if (!r_.numero)
                r_.mensagens << S("Cupom Fiscal Impresso, Mas Não Foi Possível Ler O Número Do Cupom !");
            else
                r_.mensagens << S(
                    "Cupom Fiscal Impresso, Mas Não Foi Possível Imprimir O Comprovante Vinculado !");
        }
        // The closed flag alone decides the outcome; the result of Emite is not used, since its
        // refusals have already left their messages.
        r_.impresso = fechado_;
        return r_;
    }

private:
    // Everything the coupon needs of the database, before the printer starts.
    void Le() {
        db::Connection& c = *k_.conexao;
        const pos::TTabelasVenda t(QString::number(amb_.estacao));
        const db::Result i = c.exec(
            S("SELECT codigo_produto::text AS codigo_produto, nome_produto, aliquota, qtd, valor_un, fp, "
              "qtd_comprimidos, ncm FROM ") +
            t.sql(pos::TabelaVenda::Vendas2) + S(" ORDER BY pk"));
        // The values are placed by position in TItemCupom: the five texts first, then the three
        // decimals. A change to the order of its fields must be repeated here.
        for (int n = 0; n < i.rows(); ++n)
            itens_.append({i.text(n, S("codigo_produto")), i.text(n, S("nome_produto")),
                           i.text(n, S("aliquota")), i.text(n, S("fp")), i.text(n, S("ncm")),
                           i.decimalOr(n, S("qtd")), i.decimalOr(n, S("valor_un")),
                           i.decimalOr(n, S("qtd_comprimidos"))});
        const db::Result h = c.exec(S("SELECT * FROM ") + t.sql(pos::TabelaVenda::Vendas1) + S(" LIMIT 1"));
        // Thrown before any printer command, so it ends as a coupon not printed with this message.
        if (h.isEmpty())
            throw Failure(S("A venda em andamento da estação não foi encontrada."));
        auto d = [&](const char* col) { return h.decimalOr(0, S(col)); };
        cab_.total = d("total");
        cab_.desconto = d("desconto");
        cab_.valor_farmaciapopular = d("valor_farmaciapopular");
        cab_.tipo = h.text(0, S("tipo"));
        cab_.codigo_cliente = h.text(0, S("codigo_cliente"));
        cab_.nome_cliente = h.text(0, S("nome_cliente"));
        cab_.valores = {d("dinheiro"), d("cheque_bom"), d("cheque_pre"),
                        d("cartao"),   d("ticket"),     d("outros")};
        const db::Result p = c.exec(S("SELECT vencimento, valor FROM ") + t.sql(pos::TabelaVenda::Vendas3) +
                                    S(" ORDER BY pk"));
        for (int n = 0; n < p.rows(); ++n)
            parcelas_.append({p.date(n, S("vencimento")).value_or(QDate()), p.decimalOr(n, S("valor"))});
        // Found once here and used three times: in the opening command, in the closing message and
        // on the promissory note.
        CPF_CNPJ = Consumidor(c);
        aliquotas_ = AliquotasNcm(c, itens_);
    }

    // A sale without a registered customer (empty name or one of the two generic names) takes the
    // document typed on the sale screen, or none without a screen. Otherwise it comes from the
    // customer's record: the CNPJ for pessoa "J", the CPF for any other value.
    QString Consumidor(db::Connection& c) const {
        const pos::TTelaImpressao* tela = k_.tela;
        const QString nome = (tela ? tela->nome_cliente : v_.nome_cliente).trimmed();
        if (nome == QLatin1String("CONSUMIDOR") || nome == QLatin1String("VENDA A VISTA") || nome.isEmpty())
            return tela ? tela->vr_cpf_cnpj : QString();
        const qint64 codigo = (tela ? tela->codigo_cliente : v_.codigo_cliente).trimmed().toLongLong();
        const db::Result r = c.exec(S("select codigo, pessoa, cnpj, cpf from clientes where codigo = :nCod"),
                                    {{S("nCod"), codigo}});
        if (r.isEmpty())
            return {};
        const QString valor =
            r.text(0, S("pessoa")) == QLatin1String("J") ? r.text(0, S("cnpj")) : r.text(0, S("cpf"));
        // Punctuation is stripped only for the test, so a mask without digits such as "   .   .
        // -  " counts as empty. A filled document is returned with its punctuation, as stored.
        QString numeros = valor;
        for (const QChar ch : QStringLiteral(".,-/"))
            numeros.remove(ch);
        return numeros.trimmed().isEmpty() ? QString() : valor;
    }

    // Runs before the first printer command, so a refusal here leaves no coupon begun. A sale
    // without items is refused like one with an inconsistent item.
    bool Checa() {
        bool fit = !itens_.isEmpty();
        for (const TItemCupom& i : itens_)
            if (!ItemConsistente(i)) {
                fit = false;
                break;
            }
        if (!fit) {
            r_.mensagens << S("Produtos Inconsistentes Para Impressão Do Cupom !");
            return false;
        }
        if (FinalizadoraUltrapassa(cab_.valores, cab_.total)) {
            r_.mensagens << S("Finalizadora Ultrapassou Total Do Cupom !");
            return false;
        }
        return true;
    }

    bool Abre() {
        if (!Ok(Bematech_FI_AbreCupom(CPF_CNPJ)))
            return false;
        // An accepted return code is not enough: the status texts are checked as well, and either
        // of these two refuses the coupon with its own message.
        if (ChecaStatus(S("Comando não executado"))) {
            r_.mensagens << S("Comando não executado !");
            return false;
        }
        if (ChecaStatus(S("Cupom fiscal aberto"))) {
            r_.mensagens << S("Cupom fiscal aberto !");
            return false;
        }
        return true;
    }

    // Sells the items in the order read and adds up their approximate taxes on the way, so it has
    // to finish before MensagemFechamento prints the totals.
    bool Itens() {
        for (const TItemCupom& i : itens_) {
            const TVendaItemCupom a = ArgumentosItem(i, amb_.CASAS_DECIMAIS);
            // A code without rates gives a default entry, which adds nothing to the totals.
            const TAliquotasNcm t = aliquotas_.value(i.ncm);
            const Decimal base = i.qtd * i.valor_un;
            const Decimal cem = Decimal::fromInt(100);
            // Rounded per item and then added, so the total is a sum of whole cents: 3 x 1.15 =
            // 3.45 at 13.45% gives 0.464025, which adds 0.46.
            total_tributos += (base * t.nac).divided(cem, 2, Rounding::HalfEven);
            total_tributos_est += (base * t.est).divided(cem, 2, Rounding::HalfEven);
            if (!Ok(Bematech_FI_VendeItem(a.cCodigo, a.cDescricao, a.cAliquota, a.cTipoQtde, a.cQtde,
                                          a.iCasasDecimais, a.cValor, a.cTipoDesconto, a.cValorDesc))) {
                r_.mensagens << S("Ocorreu um erro durante a impressão do cupom fiscal !");
                return false;
            }
        }
        return true;
    }

    // The sign of the discount chooses the kind: 1.50 goes as a discount "D", -1.50 as a surcharge
    // "A" of 1.50. The closing must be started even without either, hence the surcharge of zero at
    // the end.
    bool Subtotal() {
        const Decimal d = R2(cab_.desconto);
        if (d.isNegative())
            return Ok(Bematech_FI_IniciaFechamentoCupom(S("A"), S("$"), F2(-d)));
        if (d > Decimal())
            return Ok(Bematech_FI_IniciaFechamentoCupom(S("D"), S("$"), F2(d)));
        return Ok(Bematech_FI_IniciaFechamentoCupom(S("A"), S("$"), S("0")));
    }

    // A credit sale is one form over the whole total, a cash sale lists its forms, and any other
    // kind sends none and still succeeds. The linked receipts repeat the names "Venda a prazo" and
    // "Farmacia_Popular" with the same amounts, so change both places together.
    bool Pagamentos() {
        if (cab_.tipo == QLatin1String("P"))
            return Ok(Bematech_FI_EfetuaFormaPagamento(S("Venda a prazo"), F2(cab_.total)));
        if (cab_.tipo != QLatin1String("V"))
            return true;
        const QList<std::pair<QString, Decimal>> formas = {
            {S("Dinheiro"), cab_.valores[0]},       {S("Cheque bom"), cab_.valores[1]},
            {S("Cheque pre"), cab_.valores[2]},     {S("Cartao"), cab_.valores[3]},
            {S("Ticket"), cab_.valores[4]},         {S("Farmacia_Popular"), cab_.valor_farmaciapopular},
            {v_.descricao_outros, cab_.valores[5]},
        };
        // Forms that round to zero are skipped; the first one the printer refuses stops the rest.
        for (const auto& [nome, valor] : formas)
            if (R2(valor) > Decimal() && !Ok(Bematech_FI_EfetuaFormaPagamento(nome, F2(valor))))
                return false;
        return true;
    }

    QString MensagemFechamento() const {
        const QString crlf = S(kCrLf);
        QString m = S("Trib aprox R$: ") + Milhar(total_tributos) + S(" Federal e ") +
                    Milhar(total_tributos_est) + S(" Estadual ") + crlf;
        m += S("Fonte: IBPT        5oi7eW") + crlf;
        m += S("Codigo:") + cab_.codigo_cliente + S(" Cliente:") + cab_.nome_cliente + crlf;
        m += S("CPF:") + CPF_CNPJ + crlf;
        // Looks ahead so that the label appears once, and only if some note has text: an empty
        // note followed by "Entregar" prints "Obs. Entregar".
        bool obs = false;
        for (const QString& o : v_.obs)
            obs = obs || !o.trimmed().isEmpty();
        if (obs) {
            m += S("Obs. ");
            for (const QString& o : v_.obs)
                if (!o.trimmed().isEmpty())
                    m += o + crlf;
        }
        const TParametros& p = *k_.Param;
        // The first settings message ends its own line; the next three are joined without a break,
        // so any separation between them has to be in their texts.
        const QString m1 = p.text(S("mensagem1"));
        if (!m1.trimmed().isEmpty())
            m += m1 + crlf;
        for (const char* col : {"mensagem2", "mensagem3", "mensagem4"}) {
            const QString t = p.text(S(col));
            if (!t.trimmed().isEmpty())
                m += t;
        }
        if (m.trimmed().isEmpty())
            m = S(" \r");
        return m;
    }

    // Builds the whole note as one text, which Promissoria sends in a single call. It uses the
    // instalments in the order Le read them and the document found there.
    QString NotaPromissoria() const {
        const QChar lf = u'\n';
        QString n = S("Nota promissoria - Emissao: ") + formatDate(v_.emissao) + lf;
        n += S("Pagarei por esta unica via de NOTA PROMISSORIA") + lf;
        n += S("a: ") + amb_.empresa.NomeEmpresa + lf;
        n += S("CNPJ: ") + amb_.empresa.DadosAdicionais.CgcEmpresa + S(", ou a sua ordem os") + lf;
        n += S("valores abaixo mencionados, nos respectivos") + lf;
        n += S("vencimentos em moeda corrente deste pais sob") + lf;
        n += S("as penas cabiveis pela lei vigente.") + lf;
        n += S("Vencimentos - ") + QString::number(v_.numero) + lf;
        n += QString(48, u'-');
        const QDate hoje = Clock::today();
        int numero = 0;
        for (const TParcelaCupom& p : parcelas_) {
            // Instalments are numbered from 1, each with due date and amount. One due today is
            // marked as paid.
            n += QString::number(++numero) + S("§-") + formatDate(p.vencimento) + S("->") + Milhar(p.valor);
            if (p.vencimento == hoje)
                n += S("(PAGA)");
            n += lf;
        }
        n += TextoAoCentro(QString(38, u'-'), 48) + lf;
        n += S("ASSINATURA") + lf;
        n += v_.nome_cliente + lf;
        n += S("CPF: ") + CPF_CNPJ;
        return n;
    }

    // The voucher's lines, each in its own call; the file goes with the coupon.
    bool ComprovanteFarmacia() {
        // Names the payment form, its amount and the coupon number, which is why Emite reads the
        // number before coming here.
        if (!Ok(Bematech_FI_AbreComprovanteNaoFiscalVinculado(S("Farmacia_Popular"),
                                                              F2(cab_.valor_farmaciapopular), NumeroCupom)))
            return false;
        QFile f(amb_.arquivoComprovanteFP);
        // Text mode turns CR LF into a plain line feed, which the split below relies on. If the
        // file cannot be opened, the receipt is closed before the exception leaves; Imprime then
        // reports the linked receipt as not printed.
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
            FechaVinculado();
            throw Failure(S("Não foi possível ler o comprovante da farmácia popular (") + f.fileName() +
                          S(")."));
        }
        const QString texto = DeCP1252(f.readAll());
        f.close();
        QFile::remove(amb_.arquivoComprovanteFP);
        // A file ending in a line break yields an empty last element, which would print as an
        // extra blank line: "a\nb\n" splits into "a", "b" and "".
        QStringList linhas = texto.split(u'\n');
        if (!linhas.isEmpty() && linhas.last().isEmpty())
            linhas.removeLast();
        bool ok = true;
        for (const QString& l : linhas)
            ok = Ok(Bematech_FI_UsaComprovanteNaoFiscalVinculado(l));
        if (!ok) {
            // Left open the receipt would stop the next coupon.
            FechaVinculado();
            return false;
        }
        return Ok(Bematech_FI_FechaComprovanteNaoFiscalVinculado());
    }

    // Used on the failure paths, where the receipt already counts as failed; the result of this
    // closing changes only the stored code and the status bar.
    void FechaVinculado() {
        iRetorno = Bematech_FI_FechaComprovanteNaoFiscalVinculado();
        Analisa_iRetorno_Ok();
    }

    bool Promissoria() {
        // Composed before the receipt opens, so an error while building the text cannot leave one
        // open on the printer.
        const QString nota = NotaPromissoria();
        if (!Ok(Bematech_FI_AbreComprovanteNaoFiscalVinculado(S("Venda a prazo"), F2(cab_.total),
                                                              NumeroCupom)))
            return false;
        // A refused text adds the library's code to the messages, and the receipt is closed all
        // the same. The method's result then depends on the closing alone.
        if (!Ok(Bematech_FI_UsaComprovanteNaoFiscalVinculado(nota)))
            r_.mensagens << QString::number(iRetorno);
        return Ok(Bematech_FI_FechaComprovanteNaoFiscalVinculado());
    }

    bool Emite() {
        if (!Checa())
            return false;
        // The order is the printer's own: opening, items, start of the closing, payment forms. The
        // first step to fail keeps the later ones from being sent.
        if (!Abre() || !Itens() || !Subtotal() || !Pagamentos())
            return false;
        if (!Ok(Bematech_FI_TerminaFechamentoCupom(MensagemFechamento())))
            return false;
        // Set as soon as the printer accepts the closing and before anything else is tried, so a
        // later error cannot be reported as a coupon not printed.
        fechado_ = true;
        // The two linked receipts exclude each other through the business type: the voucher needs
        // a pharmacy, a programme product and an amount; the note needs another business, a credit
        // sale and the setting.
        const bool farmacia = amb_.tipoNegocio == kFarmacia && k_.tela && k_.tela->algum_Produto_FP &&
                              R2(cab_.valor_farmaciapopular) > Decimal();
        const bool promissoria = amb_.tipoNegocio != kFarmacia && v_.tipo == QLatin1String("P") &&
                                 k_.Param->text(S("imprimir_promissoria")) == QLatin1String("S");
        // Six blanks give the library room to write the number into. The text is kept as returned
        // for the linked receipts, while the outcome gets the integer: "001234" becomes 1234.
        NumeroCupom = QString(6, u' ');
        bool inteiro = false;
        const bool lido = Ok(Bematech_FI_NumeroCupom(NumeroCupom));
        const qint64 numero = NumeroCupom.trimmed().toLongLong(&inteiro);
        // Without a readable number there is nothing to link a receipt to, so both are skipped.
        // The coupon still counts as printed.
        if (!lido || !inteiro) {
            r_.mensagens << S("Cupom Fiscal Impresso, Mas Não Foi Possível Ler O Número Do Cupom !");
            return true;
        }
        r_.numero = numero;
        const bool vinculado = farmacia ? ComprovanteFarmacia() : (promissoria ? Promissoria() : true);
        if (!vinculado)
            r_.mensagens << S(
                "Cupom Fiscal Impresso, Mas Não Foi Possível Imprimir O Comprovante Vinculado !");
        return true;
    }

    const TContextoImpressao& k_;
    const TVendaImpressa& v_;
    const TAmbienteImpressao& amb_;
    QList<TItemCupom> itens_;
    TCabecalhoCupom cab_;
    QList<TParcelaCupom> parcelas_;
    QHash<QString, TAliquotasNcm> aliquotas_;
    // NumeroCupom is filled by Emite after the closing, so the receipt methods must not run
    // earlier.
    QString CPF_CNPJ, NumeroCupom;
    Decimal total_tributos, total_tributos_est;
    bool fechado_ = false;
    TCupomFiscal r_;
};

} // namespace

TVendaItemCupom ArgumentosItem(const TItemCupom& item, int casasDecimais) {
    TVendaItemCupom a;
    a.cCodigo = item.codigo_produto.trimmed();
    // The description is cut to its first 29 characters after trimming.
    a.cDescricao = item.nome_produto.trimmed().left(29);
    a.cAliquota = item.aliquota;
    const bool programa = item.fp == QLatin1String("S");
    // Compares the quantity at two decimals with its whole part: 2.004 counts as whole (2.00 = 2),
    // 1.999 does not (2.00 against 1). The sale quantity decides this even for programme items,
    // which print their tablet count instead.
    const bool inteira = R2(item.qtd) == ParteInteira(item.qtd);
    a.cTipoQtde = inteira ? S("I") : S("F");
    const Decimal impressa = programa ? item.qtd_comprimidos : item.qtd;
    if (inteira)
        a.cQtde = QString::number(impressa.toInt64(Rounding::Truncate));
    // Any setting other than 2 sends three decimals, so a setting of 4 also gives 3.
    if (casasDecimais == 2) {
        a.iCasasDecimais = 2;
        a.cValor = F2(item.valor_un);
        if (!inteira)
            a.cQtde = F3(impressa);
    } else {
        a.iCasasDecimais = 3;
        a.cValor = F3(item.valor_un);
        // With three decimals a fractional quantity goes out raised by 0.001, so 1.250 is sent as
        // 1.251; programme items are sent unchanged.
        if (!inteira)
            a.cQtde = F3(programa ? impressa : impressa + Decimal::fromString(S("0.001")));
    }
    // No discount is given per item; the sale's discount goes through Subtotal.
    a.cTipoDesconto = S("$");
    a.cValorDesc = S("0");
    return a;
}

bool ItemConsistente(const TItemCupom& item) {
    // Rounding comes before the comparison: a price of 0.005 becomes 0.00 and fails, while 0.006
    // becomes 0.01 and passes.
    return !item.codigo_produto.trimmed().isEmpty() && !item.nome_produto.trimmed().isEmpty() &&
           !item.aliquota.trimmed().isEmpty() && R2(item.valor_un) > Decimal() && R2(item.qtd) > Decimal();
}

// Adds the forms one by one; once the sum reaches the total, a later form with an amount is one
// too many. For a total of 50, cash 50 and card 10 is refused. Cash 60 alone passes, as nothing
// follows it, and so does cash 30 with card 40, because the total is reached only with the card.
bool FinalizadoraUltrapassa(const QList<Decimal>& valores, const Decimal& total) {
    Decimal soma;
    for (int k = 1; k <= 5 && k < valores.size(); ++k) {
        soma += valores[k - 1];
        if (R2(soma) < R2(total))
            continue;
        for (int j = k; j < valores.size(); ++j)
            if (R2(valores[j]) > Decimal())
                return true;
    }
    return false;
}

TCupomFiscal ImprimeCupomFiscal(const TContextoImpressao& k) {
    return TCupom(k).Imprime();
}

} // namespace tulvar::printing
