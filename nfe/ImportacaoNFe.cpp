#include "nfe/ImportacaoNFe.h"

#include "catalogue/ProdutoCadastro.h"
#include "nfe/ImportacaoClienteNFe.h"
#include "nfe/RegistroNFe.h"
#include "platform/core/Clock.h"
#include "platform/core/Failure.h"
#include "platform/db/Booking.h"
#include "platform/db/Pipeline.h"
#include "platform/fiscal/Formato.h"
#include "platform/fiscal/LeituraTxtNFe.h"
#include "shell/funcoes_mensagens.h"
#include "shell/funcoes_texto.h"
#include "startup/uBancoDados.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

using namespace tulvar;
using namespace tulvar::fiscal;

namespace nfe {

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

QVariant V(const Decimal& d) {
    return QVariant::fromValue(d);
}

const QString kAutorizada = QStringLiteral("Autorizado o uso da NF-e");

// The header's columns taken from the document; the rest of the row stays as it is.
db::Params Cabecalho(const NFeLida& d, const QDate& hoje) {
    const NFe& n = d.nfe;
    const QDate emissao = n.ide.dhEmi.date();
    const QDate saida = n.ide.dhSaiEnt.date();
    // A departure 100 days or more before today (or none) is the emission date.
    const QDate dataSaida = saida.isValid() && saida.daysTo(hoje) < 100 ? saida : emissao;
    const int fin = n.ide.finNFe;
    const int modFrete = n.modFrete;
    const char* presencial[] = {"0 - Não se Aplica", "1- Operação Presencial", "2- Operação Pela Internet",
                                "3- Operação por Telemarketing"};
    const int pres = n.ide.indPres;
    const TotaisNFe& t = n.total;
    return {{S("emissao"), emissao},
            {S("data_saida"), dataSaida},
            {S("chave_nfe"), d.chave},
            {S("natureza"), n.ide.natOp},
            {S("tipo_se"), n.ide.tpNF == 1 ? S("S") : S("E")},
            {S("finalidade"), fin >= 1 && fin <= 3 ? fin - 1 : 3},
            {S("frete"), QString::number(modFrete >= 0 && modFrete <= 2 ? modFrete : 3)},
            {S("consumidor"), n.ide.indFinal == 1 ? S("1- Consumidor Final") : S("0 - Normal")},
            {S("presencial"),
             pres >= 0 && pres <= 3 ? S(presencial[pres]) : S("9- Operação Não presencial, outros.")},
            {S("valor_frete"), V(t.vFrete)},
            {S("valor_ipi"), V(t.vIPI)},
            {S("base_icms"), V(t.vBC)},
            {S("valor_icms"), V(t.vICMS)},
            {S("base_subs"), V(t.vBCST)},
            {S("icms_subs"), V(t.vST)},
            {S("desconto"), V(t.vDesc)},
            {S("valor_seguro"), V(t.vSeg)},
            {S("valor_despesas"), V(t.vOutro)},
            {S("valor_produtos"), V(t.vProd)},
            {S("valor_nota"), V(t.vNF)},
            // The columns hold 1500 characters; the layout allows more.
            {S("inf_adicionais"), n.infCpl.left(1500)},
            {S("inf_adicionaisfisco"), n.infAdFisco.left(1500)},
            {S("cancela"), S("N")},
            {S("status"), S("Arquivo Importado")}};
}

// The payment as the document itself has it: a term payment with its installments, none, or a
// cash split by means.
struct Pagamento {
    QString tipo = S("0");
    Decimal dinheiro, cheque, cartao, ticket, outros, troco;
    QList<DuplicataNFe> parcelas;
};

Pagamento PagamentoDe(const NFe& n) {
    Pagamento p;
    bool prazo = n.cobr && !n.cobr->dup.isEmpty();
    bool semPagamento = !n.pag.isEmpty();
    for (const PagamentoNFe& g : n.pag) {
        prazo = prazo || g.tPag == u"05" || g.tPag == u"15";
        semPagamento = semPagamento && g.tPag == u"90";
    }
    if (prazo) {
        p.tipo = S("1");
        if (n.cobr)
            p.parcelas = n.cobr->dup;
        return p;
    }
    if (semPagamento) {
        p.tipo = S("2");
        return p;
    }
    for (const PagamentoNFe& g : n.pag) {
        const int t = g.tPag.toInt();
        Decimal& destino = t == 1               ? p.dinheiro
                           : t == 2             ? p.cheque
                           : t == 3 || t == 4   ? p.cartao
                           : t >= 10 && t <= 13 ? p.ticket
                                                : p.outros;
        destino = destino + g.vPag;
    }
    p.troco = n.vTroco.value_or(Decimal());
    return p;
}

void Atualiza(db::Connection& c, const QString& tabela, const QString& onde, const db::Params& colunas,
              db::Params chave) {
    QStringList sets;
    int i = 0;
    for (const auto& [coluna, valor] : colunas) {
        const QString marca = QStringLiteral("c%1").arg(i++);
        sets << db::identifier(coluna) + QStringLiteral(" = :") + marca;
        chave.append({marca, valor});
    }
    // Queued behind the others when a pipeline is open; at once otherwise.
    db::execLater(c,
                  QStringLiteral("update ") + tabela + QStringLiteral(" set ") +
                      sets.join(QStringLiteral(", ")) + QStringLiteral(" where ") + onde,
                  chave);
}

// One row; queued behind the others when a pipeline is open, at once otherwise.
void Insere(db::Connection& c, const QString& tabela, const db::Params& colunas) {
    QStringList nomes, marcas;
    db::Params p;
    int i = 0;
    for (const auto& [coluna, valor] : colunas) {
        const QString marca = QStringLiteral("c%1").arg(i++);
        nomes << db::identifier(coluna);
        marcas << u':' + marca;
        p.append({marca, valor});
    }
    db::execLater(c,
                  QStringLiteral("insert into ") + tabela + QStringLiteral(" (") + nomes.join(u',') +
                      QStringLiteral(") values (") + marcas.join(u',') + u')',
                  p);
}

// The products of the items: by their numeric code, or by the code the other program gave them,
// new ones with the next free codes. An existing product keeps its cost, prices and profile. The
// register is read once for the whole document, the free codes taken at once, and the writes
// queued behind each other (the transaction fails on the first one refused).
struct Produto {
    qint64 codigo = 0;
    QString nome, importado;
    qint64 perfil = 1;
};

// A code as the item gives it: digits that fit the register's key are its own code.
struct CodigoItem {
    QString texto;
    std::optional<qint64> numero;
};

CodigoItem CodigoDe(const ItemNFe& it) {
    CodigoItem k;
    // The separator of the lists sent below cannot be part of a code.
    k.texto = it.cProd.trimmed().left(20).remove(QChar(31));
    bool ok = VerificaNumero(k.texto) && !k.texto.isEmpty();
    const qint64 n = ok ? k.texto.toLongLong(&ok) : 0;
    if (ok)
        k.numero = n;
    return k;
}

db::Params DadosProduto(const ItemNFe& it) {
    db::Params dados{{S("nome"), it.xProd.left(100)}, {S("un"), it.uCom.left(3)}, {S("ncm"), it.NCM}};
    if (!it.CEST.isEmpty() && it.CEST != u"0000000")
        dados.append({S("cest"), it.CEST});
    if (it.comb && it.comb->cProdANP.toLongLong() != 0) {
        dados.append({S("codigo_anp"), it.comb->cProdANP.toLongLong()});
        dados.append({S("produto_especifico"), S("S")});
    }
    return dados;
}

QList<Produto> ProdutosDosItens(db::Connection& c, const QList<ItemNFe>& itens) {
    QStringList numeros, importados;
    QList<CodigoItem> codigos;
    for (const ItemNFe& it : itens) {
        codigos << CodigoDe(it);
        if (codigos.last().numero)
            numeros << QString::number(*codigos.last().numero);
        else
            importados << codigos.last().texto;
    }
    const db::Params listas{{S("pCods"), numeros.join(u',')}, {S("pImps"), importados.join(QChar(31))}};
    const auto r =
        c.exec(S("select codigo, codigo_importado, codigo_perfil_fiscal from produtos where codigo = "
                 "any(string_to_array(:pCods, ',')::bigint[]) or codigo_importado = "
                 "any(string_to_array(:pImps, chr(31))) order by codigo"),
               listas);
    QHash<qint64, Produto> porCodigo;
    QHash<QString, Produto> porImportado;
    for (int i = 0; i < r.rows(); ++i) {
        Produto p{*r.integer(i, 0), QString(), r.text(i, 1), r.integer(i, 2).value_or(1)};
        porCodigo.insert(p.codigo, p);
        if (!p.importado.isEmpty() && !porImportado.contains(p.importado))
            porImportado.insert(p.importado, p);
    }
    // Free codes for the new products known by another program's code; two stations importing
    // at once never take the same one, and none is a code this document brings.
    QStringList novos;
    for (const CodigoItem& k : codigos)
        if (!k.numero && !porImportado.contains(k.texto) && !novos.contains(k.texto))
            novos << k.texto;
    QList<qint64> livres;
    if (!novos.isEmpty()) {
        c.exec(S("select pg_advisory_xact_lock(hashtext('GeraCodigoProduto'))"));
        const auto l =
            c.exec(S("select numero from numeros n where numero < 99999 and not exists (select 1 from "
                     "produtos p where p.codigo = n.numero) and numero <> all(string_to_array(:pCods, "
                     "',')::bigint[]) order by numero limit :pN"),
                   {{S("pCods"), numeros.join(u',')}, {S("pN"), qint64(novos.size())}});
        for (int i = 0; i < l.rows(); ++i)
            livres << *l.integer(i, 0);
    }
    QList<Produto> produtos;
    db::Pipeline fila(c);
    for (int i = 0; i < itens.size(); ++i) {
        const ItemNFe& it = itens[i];
        const CodigoItem& k = codigos[i];
        db::Params dados = DadosProduto(it);
        const Produto* achado = k.numero
                                    ? (porCodigo.contains(*k.numero) ? &porCodigo[*k.numero] : nullptr)
                                    : (porImportado.contains(k.texto) ? &porImportado[k.texto] : nullptr);
        const bool existe = achado != nullptr;
        Produto p;
        if (existe) {
            p = *achado;
            Atualiza(c, S("produtos"), S("codigo = :pCod"), dados, {{S("pCod"), p.codigo}});
        } else {
            if (k.numero) {
                p.codigo = *k.numero;
            } else {
                if (livres.isEmpty())
                    throw Failure(S("Não há código livre para cadastrar o produto ") + it.xProd);
                p.codigo = livres.takeFirst();
                p.importado = k.texto;
                dados.append({S("codigo_importado"), p.importado});
            }
            dados.prepend({S("codigo"), p.codigo});
            for (const char* col : {"custo", "preco_vista", "preco_prazo"})
                dados.append({S(col), V(it.vUnTrib)});
            for (const char* col : {"ml", "juros", "estoque"})
                dados.append({S(col), V(Decimal())});
            dados.append({S("codigo_perfil_fiscal"), 1});
            Insere(c, S("produtos"), dados);
            // A second item of the same product finds the one just written.
            if (k.numero)
                porCodigo.insert(p.codigo, p);
            else
                porImportado.insert(p.importado, p);
        }
        p.nome = it.xProd.left(100);
        produtos << p;
    }
    fila.sync();
    return produtos;
}

// The item's codes as the record keeps them: the simple regime's CSOSN whole, a CST after "0".
QString CstIcms(const IcmsItem& i) {
    if (!i.CSOSN.isEmpty())
        return i.CSOSN;
    return i.CST.isEmpty() ? QString() : u'0' + i.CST;
}

db::Params Item(qint64 numero, const ItemNFe& it, const Produto& p) {
    const IcmsItem& i = it.icms;
    db::Params l{{S("numero"), numero},
                 {S("p_s"), S("P")},
                 {S("codigo_produto"), p.codigo},
                 {S("nome_produto"), p.nome},
                 {S("un"), it.uCom.left(3)},
                 {S("ncm"), it.NCM},
                 {S("cfop"), it.CFOP.toLongLong()},
                 {S("qtd"), V(it.qCom)},
                 {S("valor_un"), V(it.vUnTrib)},
                 {S("valor_total"), V(it.vProd)},
                 {S("codigo_cfop"), p.perfil},
                 {S("cst_icms"), CstIcms(i)},
                 {S("base_icms"), V(i.vBC)},
                 {S("icms"), V(i.pICMS)},
                 {S("valor_icms"), V(i.vICMS)},
                 {S("base_subs"), V(i.vBCST)},
                 {S("porc_subst"), V(i.pICMSST)},
                 {S("valor_subs"), V(i.vICMSST)},
                 {S("icms_subst"), V(i.pMVAST)}};
    if (!p.importado.isEmpty())
        l.append({S("codigo_importado"), p.importado});
    if (!it.CEST.isEmpty() && it.CEST != u"0000000")
        l.append({S("cest"), it.CEST});
    const IpiItem ipi = it.ipi.value_or(IpiItem{});
    l.append({S("cst_ipi"), it.ipi ? ipi.CST : QString()});
    l.append({S("base_ipi"), V(ipi.vBC)});
    l.append({S("ipi"), V(ipi.pIPI)});
    l.append({S("valor_ipi"), V(ipi.vIPI)});
    const auto pc = [&](const char* nome, const std::optional<PisCofinsItem>& g) {
        const QString n = S(nome);
        const PisCofinsItem v = g.value_or(PisCofinsItem{});
        l.append({S("cst_") + n, g ? v.CST : QString()});
        l.append({S("base_") + n, V(v.vBC)});
        l.append({n, V(v.aliquota)});
        l.append({S("valor_") + n, V(v.valor)});
    };
    pc("pis", it.pis);
    pc("cofins", it.cofins);
    // The share of the recipient's state on an interstate sale to a consumer, so that the note is
    // built again with the file's own figures.
    if (it.icmsUFDest) {
        const IcmsUFDestItem& u = *it.icmsUFDest;
        const std::pair<const char*, const Decimal*> difal[] = {
            {"valor_base_uf_dest", &u.vBCUFDest},          {"perc_fundo_pobreza", &u.pFCPUFDest},
            {"perc_aliq_int_uf_dest", &u.pICMSUFDest},     {"perc_aliq_uf_envolvidas", &u.pICMSInter},
            {"perc_partilha_uf_dest", &u.pICMSInterPart},  {"valor_fundo_pobreza", &u.vFCPUFDest},
            {"total_icms_recolhido_dest", &u.vICMSUFDest}, {"valor_partilha_uf_remetente", &u.vICMSUFRemet}};
        for (const auto& [col, v] : difal)
            l.append({S(col), V(*v)});
    }
    return l;
}

void Etapa(const TContextoImportacaoNFe& x, const char* nome) {
    if (x.etapa)
        x.etapa(nome);
}

// Writes the document into note `numero`; runs inside the caller's transaction.
void Grava(db::Connection& c, const NFeLida& d, const TContextoImportacaoNFe& x, const QDate& hoje) {
    const qint64 numero = d.nfe.ide.nNF;
    const int loja = x.loja;
    const db::Params chave{{S("nNum"), numero}, {S("wL"), loja}};
    // The store's numbering lock, so that "Nova Nota" on another station waits for this number.
    GeraSequencia(c, S("nota1"), S("numero"), loja);
    const auto atual =
        c.exec(S("select status, cstat from nota1 where numero = :nNum and loja = :wL for update"), chave);
    if (atual.isEmpty()) {
        c.exec(S("insert into nota1 (numero, loja) values (:nNum, :wL)"), chave);
    } else if (atual.text(0, 0) == kAutorizada || atual.integer(0, 1) == 100 || atual.integer(0, 1) == 150) {
        throw Failure(S("Já foi transmitida uma NFe com essa Númeração, impossivel importar"));
    }
    for (const char* t : {"nota2", "nota3", "nota_referenciadas", "nota4"})
        c.exec(S("delete from ") + S(t) + S(" where numero = :nNum and loja = :wL"), chave);

    db::Params cab = Cabecalho(d, hoje);
    const Pagamento pag = PagamentoDe(d.nfe);
    cab.append({S("tipo"), pag.tipo});
    const std::pair<const char*, const Decimal*> meios[] = {
        {"dinheiro", &pag.dinheiro}, {"cheque_bom", &pag.cheque}, {"cheque_pre", nullptr},
        {"cartao", &pag.cartao},     {"ticket", &pag.ticket},     {"outros", &pag.outros},
        {"troco", &pag.troco}};
    for (const auto& [col, v] : meios)
        cab.append({S(col), V(v ? *v : Decimal())});
    Etapa(x, "cabecalho");

    if (d.nfe.dest) {
        const TClienteImportado cli = GravaClienteImportado(c, *d.nfe.dest);
        cab.append({S("codigo_cliente"), cli.codigo});
        cab.append({S("nome_cliente"), cli.nome});
    }
    Atualiza(c, S("nota1"), S("numero = :nNum and loja = :wL"), cab, chave);
    Etapa(x, "cliente");

    for (const DuplicataNFe& p : pag.parcelas)
        InsereNumerado(c, S("nota3"), S("pk"), loja,
                       {{S("numero"), numero}, {S("vencimento"), p.dVenc}, {S("valor"), V(p.vDup)}});
    // The store's item keys drawn once under their lock, which this transaction holds to its end,
    // so that the rows take consecutive keys without a lock and a reading each.
    qint64 pk = GeraSequencia(c, S("nota2"), S("pk"), loja);
    const QList<Produto> produtos = ProdutosDosItens(c, d.nfe.det);
    {
        db::Pipeline fila(c);
        for (int i = 0; i < d.nfe.det.size(); ++i) {
            db::Params l = Item(numero, d.nfe.det[i], produtos[i]);
            l.prepend({S("loja"), loja});
            l.prepend({S("pk"), pk++});
            Insere(c, S("nota2"), l);
        }
        fila.sync();
    }
    Etapa(x, "itens");

    for (const ReferenciaNFe& r : d.nfe.ide.NFref) {
        if (!r.refNFe.isEmpty())
            InsereNumerado(c, S("nota_referenciadas"), S("codigo"), loja,
                           {{S("numero"), numero}, {S("nfe_referenciada"), r.refNFe}});
        else if (r.nCOO != 0)
            InsereNumerado(
                c, S("nota4"), S("pk"), loja,
                {{S("numero"), numero}, {S("ecf"), r.nECF}, {S("coo"), r.nCOO}, {S("modelo"), r.modECF}});
    }
    Etapa(x, "referencias");
}

} // namespace

QList<NFeLida> LeArquivoNFe(const QString& caminho) {
    const QFileInfo info(caminho);
    if (!info.isFile())
        throw Failure(ArquivoNFeInvalido(), S("O arquivo não existe: ") + caminho);
    if (info.size() > LimiteXml(TipoXml::ArquivoNFe))
        throw Failure(ArquivoNFeInvalido(), S("O arquivo passa de 10 MB."));
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        throw Failure(ArquivoNFeInvalido(), f.errorString());
    const QByteArray bytes = f.read(LimiteXml(TipoXml::ArquivoNFe) + 1);
    if (PareceTxtNFe(bytes)) {
        try {
            return LeTxtNFe(bytes);
        } catch (const Failure& e) {
            // The line that refused the file is named, so that the other program's file can be fixed.
            throw Failure(ArquivoNFeInvalido() + S("\r\n") + e.message(), e.details());
        }
    }
    try {
        return {LeNFe(bytes)};
    } catch (const Failure& e) {
        throw Failure(ArquivoNFeInvalido(), e.message() + u' ' + e.details());
    }
}

std::optional<qint64> ImportaNFe(db::Connection& c, const NFeLida& d, const TContextoImportacaoNFe& x) {
    const auto alerta = x.alerta ? x.alerta : [](const QString& m) { Alerta(m); };
    const auto pergunta = x.pergunta ? x.pergunta : [](const QString& m) { return Pergunta(m); };
    const QString cnpj = SoDigitos(d.nfe.emit.CNPJ);
    if (cnpj != SoDigitos(x.cnpjEmpresa)) {
        alerta(S("O CNPJ do Emitente não corresponde ao CNPJ Cadastrado no Tulvar \r Verifique se o CNPJ do "
                 "arquivo é mesmo o Seu! ") +
               d.nfe.emit.CNPJ);
        return std::nullopt;
    }
    const qint64 numero = d.nfe.ide.nNF;
    const auto atual = c.exec(S("select status, cstat from nota1 where numero = :nNum and loja = :wL"),
                              {{S("nNum"), numero}, {S("wL"), x.loja}});
    if (!atual.isEmpty()) {
        if (atual.text(0, 0) == kAutorizada || atual.integer(0, 1) == 100 || atual.integer(0, 1) == 150) {
            alerta(S("Já foi transmitida uma NFe com essa Númeração, impossivel importar"));
            return std::nullopt;
        }
        // Asked before the transaction: nothing is held while the user reads it.
        if (!pergunta(S("Já existe uma nota Com este número, deseja atualizar seus dados")))
            return std::nullopt;
    }
    const QDate hoje = x.hoje ? x.hoje() : Clock::today();
    try {
        // Read committed under the locks the writes need (the store's numbering of the note and of
        // its rows, the free product codes, the customer's document): the rows written are new or
        // the note's own, so nothing read here can change under the import.
        db::runBooking(c, db::Isolation::ReadCommitted, [&](db::Transaction& tr) {
            Grava(c, d, x, hoje);
            tr.commit();
        });
    } catch (const std::exception& e) {
        const auto* f = dynamic_cast<const Failure*>(&e);
        const QString motivo = f ? f->message() : QString::fromLocal8Bit(e.what());
        throw Failure(S("Ocorreu algum erro na Importação!\r\n") + motivo, f ? f->details() : QString());
    }
    return numero;
}

} // namespace nfe
