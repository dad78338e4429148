/*
 * Prints a bill form for each nota3 row of a note. The amounts in words are first computed and
 * stored in nota3, then read back with the header, the customer and the issuer's settings to build
 * the report. What is the same on all forms travels as report parameters, what changes with the
 * installment as fields of a table source. The names used by the layout must match those set while
 * the report is built.
 */
#include "nfe/DuplicatasNFe.h"

#include "platform/core/Failure.h"
#include "platform/report/Render.h"
#include "shell/ParametrosEstacao.h"
#include "shell/funcoes_mensagens.h"
#include "shell/funcoes_texto.h"

namespace tulvar::nfe {

using namespace tulvar::report;

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

// For queries that use both :nNum and :wL: a number identifies a note only together with its
// store.
db::Params Chave(const NotaNFe& n) {
    return {{S("nNum"), n.numero}, {S("wL"), n.loja}};
}

// An absent amount is formatted as a default Decimal instead of being left blank.
QString Dinheiro(const std::optional<Decimal>& v) {
    return Format::number(S("#,##0.00")).apply(v.value_or(Decimal()));
}

Element Rotulo(const QString& t, double x, double y, double w, double h = 4) {
    return text(lit(t), x, y, w, h).size(7).bold();
}

// Takes an expression, so it serves report parameters and installment fields alike, where Rotulo
// takes fixed text.
Element Valor(const Expr& e, double x, double y, double w, double h = 4) {
    return text(e, x, y, w, h).size(9);
}

// One complete form; the next one starts below its closing rule.
Band Formulario() {
    // Coordinates are relative to the band. The A4 page with margins of 10 leaves 190 by 277,
    // hence the full width of 190 in the boxes; two bands of 128 take 256 of the height, so a
    // taller band soon costs the second form on a page.
    Band b(128, S("duplicata"));
    b << image(param(S("pLogo")), 0, 0, 25, 20);
    b << text(param(S("fantasia")), 28, 0, 120, 6).size(12).bold();
    b << text(param(S("razao")), 28, 6, 160, 4).size(9);
    b << text(param(S("endereco")), 28, 10, 160, 4).size(8);
    b << text(param(S("complemento")), 28, 14, 160, 4).size(8);
    b << text(param(S("cidade")), 28, 18, 160, 4).size(8);
    b << text(param(S("inscricoes")), 28, 22, 160, 4).size(8);
    b << text(lit(S("Data da Emissão: ")) + param(S("emissao")), 130, 0, 60, 5).size(9).right();

    // FATURA | DUPLICATA | VENCIMENTO | PARA USO DA INSTITUIÇÃO FINANCEIRA
    b << box(0, 28, 150, 18) << box(150, 28, 40, 18);
    b << Rotulo(S("FATURA"), 0, 28.5, 50).center() << Rotulo(S("DUPLICATA"), 50, 28.5, 65).center()
      << Rotulo(S("VENCIMENTO"), 115, 28.5, 35).center();
    // The rules at 25 and 82 start under the titles, at 33, and run 13 down to 46, the bottom of
    // the box (28 + 18). They split FATURA and DUPLICATA in two, while VENCIMENTO stays whole.
    b << hline(0, 33, 150, 0.2) << vline(50, 28, 18, 0.2) << vline(115, 28, 18, 0.2) << vline(25, 33, 13, 0.2)
      << vline(82, 33, 13, 0.2);
    b << Rotulo(S("VALOR"), 0, 34, 25).center() << Rotulo(S("NÚMERO"), 25, 34, 25).center()
      << Rotulo(S("VALOR"), 50, 34, 32).center() << Rotulo(S("N DE ORDEM"), 82, 34, 33).center();
    // The FATURA side repeats the note's total and number on each form; the DUPLICATA side and the
    // due date change with the installment. Right-aligned amounts stop one unit short of their
    // rule: 0 + 24 against 25, and 50 + 31 against 82.
    b << Valor(param(S("valor_nota")), 0, 40, 24).right() << Valor(param(S("numero")), 25, 40, 25).center()
      << Valor(field(S("valor_fmt")), 50, 40, 31).right() << Valor(field(S("ordem")), 82, 40, 33).center()
      << Valor(field(S("vencimento_fmt")), 115, 40, 35).center();
    b << Rotulo(S("PARA USO DA"), 150, 32, 40).center()
      << Rotulo(S("INSTITUIÇÃO FINANCEIRA"), 150, 36, 40).center();

    b << Rotulo(S("DESCONTO DE:"), 0, 48, 25) << Valor(param(S("desconto")), 25, 48, 30);
    b << Rotulo(S("COND. ESPECIAIS: A prazo"), 70, 48, 80);

    // Drawee
    b << box(0, 54, 190, 32);
    // The drawee's rows are 5 apart, from 55 to 80, inside a box that ends at 54 + 32 = 86, where
    // the next box begins. Moving one row means moving its label and value together.
    b << Rotulo(S("NOME DO SACADO:"), 1, 55, 35) << Valor(param(S("sacado")), 36, 55, 150);
    b << Valor(param(S("dados")), 36, 60, 150) << Valor(param(S("dados2")), 36, 65, 150);
    b << Rotulo(S("ENDEREÇO:"), 1, 70, 35) << Valor(param(S("endereco_sacado")), 36, 70, 150);
    b << Rotulo(S("MUNICÍPIO:"), 1, 75, 35) << Valor(param(S("municipio")), 36, 75, 70);
    b << Rotulo(S("ESTADO:"), 110, 75, 20) << Valor(param(S("estado")), 130, 75, 20);
    b << Rotulo(S("CEP:"), 150, 75, 10) << Valor(param(S("cep")), 160, 75, 29);
    b << Rotulo(S("PRAÇA DE PAGTO: Loja"), 1, 80, 80);

    // Amount in words
    b << box(0, 86, 190, 12) << vline(25, 86, 12, 0.2);
    b << Rotulo(S("VALOR"), 0, 86.5, 25).center() << Rotulo(S("POR"), 0, 90, 25).center()
      << Rotulo(S("EXTENSO"), 0, 93.5, 25).center();
    // A field, not a parameter: each form spells out its own installment's amount, not the note's
    // total.
    b << text(field(S("valor_escrito")), 27, 87, 161, 10).size(9).wrap(false);

    b << text(param(S("aceite")), 0, 100, 190, 10).size(7).wrap(false);
    b << text(lit(S("_____/_____/_____")), 10, 112, 50, 4).size(9).center()
      << text(lit(S("DATA DO ACEITE")), 10, 116, 50, 4).size(7).center();
    b << hline(100, 115, 80, 0.2) << text(lit(S("ASSINATURA DO SACADO")), 100, 116, 80, 4).size(7).center();
    // The dashed rule lies 4 above the band's end, which keeps the next form clear of it.
    b << hline(0, 124, 190, 0.3).pen(0.3, Qt::DashLine);
    return b;
}

} // namespace

QString MensagemNotaNaoAPrazo() {
    return S("Está nota não é a prazo, impossivel gerar duplicata!");
}

// Rewrites the words of all the note's installments on each call, so they follow an amount changed
// since the last printing.
void GravaValoresEscritos(db::Connection& c, const NotaNFe& nota) {
    db::Transaction tr(c, db::Isolation::ReadCommitted);
    // "for update" keeps the rows locked until the commit, so another session cannot change an
    // amount between its reading and the writing of its words.
    const db::Result r =
        c.exec(S("select pk, valor from nota3 where numero = :nNum and loja = :wL order by pk for update"),
               Chave(nota));
    for (int i = 0; i < r.rows(); ++i)
        c.exec(S("update nota3 set valor_escrito = :wE where pk = :wPk and loja = :wL"),
               {{S("wE"), Extenso(r.decimal(i, 1).value_or(Decimal()))},
                {S("wPk"), *r.integer(i, 0)},
                {S("wL"), nota.loja}});
    tr.commit();
}

Report RelatorioDuplicatas(db::Connection& c, const NotaNFe& nota, const TParametros& p,
                           const QString& logo) {
    const db::Result n = c.exec(S("select emissao, valor_nota, desconto, nome_cliente, codigo_cliente from "
                                  "nota1 where numero = :nNum and "
                                  "loja = :wL"),
                                Chave(nota));
    // ImprimeDuplicatas has already turned away a note it cannot find, so this is reached by a
    // direct call or when the note disappears in between.
    if (n.isEmpty())
        throw Failure(S("Nenhuma Nota Selecionada"));
    // A note without a customer code searches for -1. When no customer is found, cl gives empty
    // text and the drawee's data print blank beside their labels; the name still appears, since it
    // comes from the note's header.
    const db::Result cli = c.exec(S("select * from clientes where codigo = :c"),
                                  {{S("c"), n.integer(0, S("codigo_cliente")).value_or(-1)}});
    const auto cl = [&](const char* col) { return cli.isEmpty() ? QString() : cli.text(0, S(col)); };
    // The order number is the row's position within this note, as the filter applies before the
    // ranking: keys 501 and 502 of note 88 give 1 and 2, printed as "88 - 1" and "88 - 2".
    const db::Result parcelas = c.exec(
        S("select rank() over (order by pk) as ordem, vencimento, valor, valor_escrito from nota3 where "
          "numero = :nNum and loja = :wL order by pk"),
        Chave(nota));

    Report r(S("DuplicateNfe"));
    const auto t = [&](const char* col) { return p.text(S(col)); };
    r.setParam(S("pLogo"), logo);
    r.setParam(S("fantasia"), t("emitente_nomefantasia"));
    r.setParam(S("razao"), t("emitente_razaosocial"));
    r.setParam(S("endereco"), S("Endereço: ") + t("emitente_logradouro") + S(" Bairro: ") +
                                  t("emitente_bairro") + S(" N ") + t("emitente_numero"));
    r.setParam(S("complemento"), t("emitente_complemento"));
    r.setParam(S("cidade"), S("Cidade : ") + t("emitente_cidade") + S(" UF: ") + t("emitente_uf") +
                                S(" CEP: ") + t("emitente_cep") + S(" Telefone: ") + t("emitente_telefone"));
    r.setParam(S("inscricoes"), S("CNPJ: ") + t("emitente_cnpj") + S("   IE: ") + t("emitente_ie") +
                                    S("   IM: ") + t("emitente_im"));
    // A missing date becomes an invalid QDate, whose toString is empty, so the field prints blank.
    r.setParam(S("emissao"), n.date(0, S("emissao")).value_or(QDate()).toString(S("dd/MM/yyyy")));
    r.setParam(S("valor_nota"), Dinheiro(n.decimal(0, S("valor_nota"))));
    r.setParam(S("desconto"), Dinheiro(n.decimal(0, S("desconto"))));
    r.setParam(S("numero"), QString::number(nota.numero));
    r.setParam(S("sacado"), n.text(0, S("nome_cliente")));
    // Only exactly "F" selects CPF and RG; another value, or a customer not found, gets the CNPJ
    // and state registration labels.
    const bool fisica = cl("pessoa") == QLatin1String("F");
    r.setParam(S("dados"), fisica ? S("INSCRIÇÃO CPF.: ") + cl("cpf") : S("INSCRIÇÃO CNPJ.: ") + cl("cnpj"));
    r.setParam(S("dados2"), fisica ? S("INSCRIÇÃO RG.: ") + cl("rg") : S("INSCRIÇÃO ESTADUAL.: ") + cl("ie"));
    r.setParam(S("endereco_sacado"), cl("endereco") + S(" N") + cl("numero"));
    r.setParam(S("municipio"), cl("nome_cidade"));
    r.setParam(S("estado"), cl("nome_estado"));
    r.setParam(S("cep"), cl("cep"));
    r.setParam(
        S("aceite"),
        S("RECONHEÇO(EMOS) A EXATIDÃO DUPLICATA DE VENDA MERCANTIL/PRESTAÇÃO DE SERVIÇOS, NA IMPORTÂNCIA "
          "ACIMA QUE PAGAREI(EMOS) À ") +
            t("emitente_razaosocial") + S(", OU À SUA ORDEM NA PRAÇA E VENCIMENTO INDICADOS."));

    // The names are those the form reads with field(), and their order is the order of the values
    // in each addRow below. Dates and amounts enter as finished text because the form applies no
    // format to them.
    auto fonte = std::make_shared<TableSource>(
        QStringList{S("ordem"), S("vencimento_fmt"), S("valor_fmt"), S("valor_escrito")});
    for (int i = 0; i < parcelas.rows(); ++i)
        fonte->addRow({QString(QString::number(nota.numero) + S(" - ") + parcelas.text(i, 0)),
                       parcelas.date(i, 1).value_or(QDate()).toString(S("dd/MM/yyyy")),
                       Dinheiro(parcelas.decimal(i, 2)), parcelas.text(i, 3)});
    // The source is found by name: this one must be the same as the DataBand's below. The band
    // repeats the form once per row, so a note without installments gives no form.
    r.bind(S("parcelas"), fonte);
    PageLayout& pg = r.addPage(PageSize::a4(), S("Duplicatas"));
    pg.margins = {10, 10, 10, 10};
    pg.add(DataBand(S("parcelas")).withDetail(Formulario()));
    return r;
}

bool ImprimeDuplicatas(db::Connection& c, const NotaNFe& nota, const TParametros& p, const QString& logo,
                       QWidget* parent) {
    // Blanks around tipo are ignored, so "1 " still counts as 1. A note that is not in the table
    // gets the same message as one not sold on credit.
    const db::Result n = c.exec(S("select tipo from nota1 where numero = :nNum and loja = :wL"), Chave(nota));
    if (n.isEmpty() || n.text(0, 0).trimmed() != QLatin1String("1")) {
        Aviso(MensagemNotaNaoAPrazo());
        return false;
    }
    // Has to precede the building of the report, which reads the stored words; in the opposite
    // order the forms would show those of an earlier run, or none.
    GravaValoresEscritos(c, nota);
    Report r = RelatorioDuplicatas(c, nota, p, logo);
    // The words are already committed by now and stay stored whatever the output run returns.
    return report::execute(r, parent);
}

} // namespace tulvar::nfe
