/*
 * Turns a supplier's NF-e XML into a purchase entry. ImportaXmlEntrada first makes the checks that
 * need no lock: size, readable document, recipient, item conversion and duplicate. It then runs
 * one booking that locks on the issuer, looks up supplier and document again and stores the
 * header. In automatic mode the same booking goes on item by item: find or create the product,
 * update it, link it to the supplier and insert the item. Otherwise it ends after the header and
 * returns the item list for matching.
 */
#include "stock/ImportacaoXmlEntrada.h"

#include "catalogue/ProdutoCadastro.h"
#include "platform/db/Booking.h"
#include "platform/db/ReusedStatements.h"
#include "platform/fiscal/LeituraNFe.h"
#include "stock/ValoresSql.h"

#include <QFile>
#include <QFileInfo>

namespace tulvar::estoque {

using namespace sql;

namespace {

// A document an earlier entry holds, found again under the lock.
struct NotaRepetida {};

// Strips the punctuation of a CNPJ or CPF so that two spellings compare equal:
// "12.345.678/0001-00" becomes "12345678000100".
QString SoDocumento(QString t) {
    t.remove(u'.').remove(u'-').remove(u'/');
    return t.trimmed();
}

bool SoDigitos(const QString& t, int tamanho) {
    if (t.size() != tamanho)
        return false;
    // Compared with the ASCII range because QChar::isDigit also accepts the digits of other
    // scripts.
    for (const QChar ch : t)
        if (ch < u'0' || ch > u'9')
            return false;
    return true;
}

// The text as the file carries it: its declared single-byte encoding, else UTF-8.
QString TextoDoArquivo(const QByteArray& xml) {
    // The XML declaration stands at the very start, so the first 100 bytes are enough to find the
    // encoding. Lower case makes "ISO-8859-1" match too.
    const QByteArray cabeca = xml.left(100).toLower();
    if (cabeca.contains("iso-8859-1") || cabeca.contains("windows-1252"))
        return QString::fromLatin1(xml);
    return QString::fromUtf8(xml);
}

// The stored `cnpj` is stripped of punctuation in the query but `documento` is compared as given,
// so callers pass it without punctuation. When several suppliers share a document, the lowest code
// wins, which keeps the choice the same from one import to the next.
std::optional<TFornecedorXml> FornecedorPorDocumento(db::Connection& c, const QString& documento) {
    const db::Result r = c.exec(
        S("select codigo, nome from fornecedores where replace(replace(replace(cnpj, '.', ''), '/', ''), "
          "'-', '') = :pDoc order by codigo limit 1"),
        {{S("pDoc"), documento}});
    if (r.isEmpty())
        return std::nullopt;
    return TFornecedorXml{r.integer(0, 0).value_or(0), r.text(0, 1)};
}

// A document counts as present when its access key is stored, or when the same supplier already
// has an entry with that number, whatever its key. Supplier 0 means unknown and switches the
// second test off; otherwise entries without a supplier would match each other by number alone.
bool NotaJaExiste(db::Connection& c, const QString& chave, qint64 fornecedor, qint64 documento) {
    const db::Result r = c.exec(S("select 1 from entrad1 where chave_nfe = :pChave or (:pForn <> 0 and "
                                  "codigo_fornecedor = :pForn and documento = :pDoc) limit 1"),
                                {{S("pChave"), chave}, {S("pForn"), fornecedor}, {S("pDoc"), documento}});
    return !r.isEmpty();
}

// Trims before cutting, so leading blanks do not use up the column's width: "  Rua A" cut to 5
// gives "Rua A". The widths passed by the callers bound what goes into each column.
QString Corta(const QString& t, int largura) {
    return t.trimmed().left(largura);
}

// The supplier registered from the issuer's data; its code, or 0 with the error among the notices.
qint64 CadastraFornecedor(db::Connection& c, const fiscal::EmitenteNFe& e, QStringList& avisos, bool avisa) {
    const fiscal::EnderecoNFe& a = e.enderEmit;
    try {
        // The insert has a transaction scope of its own inside the booking's. PostgreSQL refuses
        // further statements after an error until a rollback, and the import has to go on after a
        // failed registration, with supplier code 0.
        db::Transaction ponto(c);
        const db::Result r = c.exec(
            S("insert into fornecedores (nome, nome_fantasia, endereco, bairro, numero, complemento, estado, "
              "cidade, telefone, cep, inscricao, cnpj) values (:pNome, :pFant, :pEnd, :pBairro, :pNum, "
              ":pCompl, "
              ":pUf, :pCidade, :pFone, :pCep, :pIe, :pDoc) returning codigo"),
            {{S("pNome"), Corta(e.xNome, 45)},
             {S("pFant"), Corta(e.xFant, 45)},
             {S("pEnd"), Corta(a.xLgr, 45)},
             {S("pBairro"), Corta(a.xBairro, 25)},
             {S("pNum"), Corta(a.nro, 10)},
             {S("pCompl"), Corta(a.xCpl, 30)},
             {S("pUf"), Corta(a.UF, 2)},
             {S("pCidade"), Corta(a.xMun, 25)},
             {S("pFone"), Corta(a.fone, 15)},
             {S("pCep"), Corta(a.CEP, 9)},
             {S("pIe"), Corta(e.IE, 20)},
             {S("pDoc"), e.CNPJ.isEmpty() ? e.CPF.trimmed() : e.CNPJ.trimmed()}});
        ponto.commit();
        if (avisa)
            avisos << S("Fornecedor Incluído com Sucesso!");
        return r.integer(0, 0).value_or(0);
    } catch (const Failure& f) {
        // The error is noted even when `avisa` is false; that flag governs the success notice
        // alone.
        avisos << S("Erro ao Inserir Fornecedor:\n") + f.message();
        return 0;
    }
}

qint64 InsereCabecalho(db::Connection& c, const fiscal::NFeLida& d, const QString& texto,
                       const TFornecedorXml& f, const QString& usuario) {
    const fiscal::NFe& n = d.nfe;
    const fiscal::TotaisNFe& t = n.total;
    // Layout 3.10 carries the payment indicator in the identification group, 4.00 in the payment
    // group, so the second is read when the first is negative. With neither the value is -1, and
    // `tipo` below becomes "P", as for any value but 0.
    const int indPag = n.ide.indPag >= 0 ? n.ide.indPag : (n.pag.isEmpty() ? -1 : n.pag.first().indPag);
    // The entry starts with `lancado` 'N'. The document's other expenses go to `outras_despesas`,
    // while `outros` starts at 0. The XML text is kept with the entry, and `returning` hands back
    // the number the items are attached to.
    const db::Result r = c.exec(
        S("insert into entrad1 (lancado, emissao, nome_usuario, documento, codigo_fornecedor, "
          "nome_fornecedor, "
          "total, tipo, frete, valor_pis, valor_cofins, valor_ipi, base_icms, valor_icms, base_icms_st, "
          "valor_icms_st, desconto, valor_seguro, valor_imposto_importacao, outros, outras_despesas, xml, "
          "arquivo_xml, chave_nfe) values ('N', :pEmissao, :pUsuario, :pDoc, :pForn, :pNomeForn, :pTotal, "
          ":pTipo, "
          ":pFrete, :pPis, :pCofins, :pIpi, :pBc, :pIcms, :pBcSt, :pSt, :pDesc, :pSeg, :pII, 0, :pOutro, "
          "'S', "
          ":pXml, :pChave) returning numero"),
        {{S("pEmissao"), n.ide.dhEmi.date()},
         {S("pUsuario"), usuario},
         {S("pDoc"), n.ide.nNF},
         {S("pForn"), f.codigo},
         {S("pNomeForn"), f.nome},
         {S("pTotal"), V(t.vNF)},
         {S("pTipo"), indPag == 0 ? S("V") : S("P")},
         {S("pFrete"), V(t.vFrete)},
         {S("pPis"), V(t.vPIS)},
         {S("pCofins"), V(t.vCOFINS)},
         {S("pIpi"), V(t.vIPI)},
         {S("pBc"), V(t.vBC)},
         {S("pIcms"), V(t.vICMS)},
         {S("pBcSt"), V(t.vBCST)},
         {S("pSt"), V(t.vST)},
         {S("pDesc"), V(t.vDesc)},
         {S("pSeg"), V(t.vSeg)},
         {S("pII"), V(t.vII)},
         {S("pOutro"), V(t.vOutro)},
         {S("pXml"), texto},
         {S("pChave"), d.chave}});
    return r.integer(0, 0).value_or(0);
}

// A new product's code: the smallest free one, taken under a lock held to the end of the
// transaction (taken once: `travado`) so that two stations never pick the same.
TProdutoXml NovoProduto(db::Connection& c, const fiscal::ItemNFe& it, bool& travado) {
    // The flag belongs to the caller and lasts for one run of the booking, so a document with many
    // new products asks for the lock once.
    if (!travado)
        c.exec(S("select pg_advisory_xact_lock(hashtext('GeraCodigoProduto'))"));
    travado = true;
    const QString codigo = GeraCodigoProduto(c);
    // Throwing here leaves the booking, so the header and the items already written are undone
    // with it.
    if (codigo.isEmpty())
        throw Failure(S("Não há código livre para cadastrar o produto ") + it.xProd);
    // A bare row is enough to occupy the code before the next new product looks for one.
    // AtualizaProduto fills in the rest right afterwards.
    c.exec(S("insert into produtos (codigo, nome, ml, juros, estoque) values (:pCod, :pNome, 0, 0, 0)"),
           {{S("pCod"), codigo.toLongLong()}, {S("pNome"), Corta(it.xProd, 100)}});
    TProdutoXml p;
    p.codigo = codigo.toLongLong();
    return p;
}

// The product updated from the item: name, unit, NCM, CEST, cost and the prices from its own
// margin and surcharge; a profile that does not exist gives way to profile 1 (when that exists).
TProdutoXml AtualizaProduto(db::Connection& c, const TProdutoXml& p, const fiscal::ItemNFe& it,
                            const TItemXml& item) {
    // The prices are worked out from the rounded cost, the same value that is stored. Halves go to
    // the even digit: 2.3445 becomes 2.344 and 2.3455 becomes 2.346.
    const Decimal custo = item.CUSTO.rounded(3, Rounding::HalfEven);
    const auto [vista, prazo] = PrecosPelaMargem(custo, p.ml, p.juros);
    const db::Result r = c.exec(
        S("update produtos set nome = :pNome, un = :pUn, ncm = :pNcm, cest = :pCest, custo = :pCusto, "
          "preco_vista = :pVista, preco_prazo = :pPrazo, codigo_perfil_fiscal = case when exists(select 1 "
          "from configuracao_cfop f where f.codigo = produtos.codigo_perfil_fiscal) then "
          "codigo_perfil_fiscal "
          "else (select codigo from configuracao_cfop where codigo = 1) end where codigo = :pCod returning "
          "nome, "
          "custo, preco_vista, preco_prazo, codigo_perfil_fiscal"),
        {{S("pNome"), Corta(it.xProd, 100)},
         {S("pUn"), item.UN},
         {S("pNcm"), item.ncm.left(8)},
         {S("pCest"), item.cest.left(10)},
         {S("pCusto"), V(custo)},
         {S("pVista"), V(vista)},
         {S("pPrazo"), V(prazo)},
         {S("pCod"), p.codigo}});
    // The code, margin and surcharge stay as read before; name, cost, prices and profile are taken
    // back from the updated row, so the entry item is built from what the database holds. The
    // profile can be empty when profile 1 does not exist either.
    TProdutoXml salvo = p;
    salvo.nome = r.text(0, S("nome"));
    salvo.custo = r.decimalOr(0, S("custo"), Decimal());
    salvo.preco_vista = r.decimalOr(0, S("preco_vista"), Decimal());
    salvo.preco_prazo = r.decimalOr(0, S("preco_prazo"), Decimal());
    salvo.codigo_perfil_fiscal = r.integer(0, S("codigo_perfil_fiscal"));
    return salvo;
}

void ItemDireto(db::Connection& c, qint64 numero, const TFornecedorXml& f, const fiscal::ItemNFe& it,
                const TItemXml& item, bool& travado) {
    // The product is looked for by barcode, then by the supplier's own item code, and created only
    // if both fail. A barcode that finds nothing still falls through to the link, and supplier 0
    // has no links to search.
    std::optional<TProdutoXml> p;
    if (item.ean)
        p = LeProdutoXml(c, *item.ean, true);
    if (!p && f.codigo != 0)
        if (const auto v = ProdutoVinculado(c, f.codigo, item.cod_prod_fornecedor))
            p = LeProdutoXml(c, *v, true);
    if (!p)
        p = NovoProduto(c, it, travado);
    // A product just created passes through the same update as one found, so both reach the link
    // and the item with name, cost and prices set. The link comes after it because it stores the
    // updated name.
    const TProdutoXml salvo = AtualizaProduto(c, *p, it, item);
    GravaVinculoFornecedor(c, f, salvo.codigo, salvo.nome, item.cod_prod_fornecedor,
                           item.nome_prod_fornecedor);
    InsereItemXml(c, numero, item, salvo.nome, salvo,
                  {salvo.data_inicio_promocao, salvo.data_fim_promocao, {}}, true);
}

// The work list: one row per item, the own product pre-filled from the supplier's link.
QList<TItemXml> ListaParaConferir(db::Connection& c, const fiscal::NFe& n, const TFornecedorXml& f,
                                  bool ratear) {
    QList<TItemXml> l;
    for (const fiscal::ItemNFe& it : n.det) {
        TItemXml item = ItemXmlEntrada(it, ratear);
        if (f.codigo != 0)
            if (const auto v = ProdutoVinculado(c, f.codigo, item.cod_prod_fornecedor)) {
                // The name comes from the link row, not from the product table. The lowest `pk`
                // decides when the supplier has several links to one product, and without a row
                // the name is left empty.
                const db::Result r =
                    c.exec(S("select nome_produto from produto_fornecedor where codigo_fornecedor "
                             "= :pForn and codigo_produto = :pProd order by pk limit 1"),
                           {{S("pForn"), f.codigo}, {S("pProd"), *v}});
                item.codigo = QString::number(*v);
                item.nome = r.isEmpty() ? QString() : r.text(0, 0).trimmed();
            }
        l << item;
    }
    return l;
}

// What the entry reads of the document is there: its date, its issuer and each item's product
// and commercial unit.
bool LidaParaEntrada(const fiscal::NFe& n) {
    // The document is read without schema validation, so these fields have to be tested here.
    // Blank text counts as missing, and one incomplete item refuses the whole document.
    if (!n.ide.dhEmi.isValid() || (n.emit.CNPJ.trimmed().isEmpty() && n.emit.CPF.trimmed().isEmpty()) ||
        n.det.isEmpty())
        return false;
    for (const fiscal::ItemNFe& it : n.det)
        if (it.cProd.trimmed().isEmpty() || it.xProd.trimmed().isEmpty() || it.uCom.trimmed().isEmpty())
            return false;
    return true;
}

} // namespace

QString MensagemImportacao(const TResultadoImportacao& r) {
    // There is no `default`, so a compiler that warns about unhandled enum values points out a new
    // outcome here. The two success outcomes fall to the empty text at the end.
    switch (r.desfecho) {
    case TDesfechoImportacao::Invalido:
        return S("O arquivo selecionado é inválido. Verifique!!!");
    case TDesfechoImportacao::OutroDestinatario:
        return S("Essa nota não foi Emitida para a Sua Empresa \r Verifique se o CNPJ do destinatario é "
                 "mesmo o Seu!");
    case TDesfechoImportacao::Duplicada:
        return S("Está nota Já Existe, Favor Verifique");
    case TDesfechoImportacao::Falha:
        return S("Houve um problema na Importação:\n") + r.motivo;
    case TDesfechoImportacao::Importada:
    case TDesfechoImportacao::ParaConferir:
        break;
    }
    return {};
}

TResultadoImportacao ImportaArquivoXmlEntrada(db::Connection& c, const QString& arquivo,
                                              const TConfiguracaoImportacao& k,
                                              const std::function<bool()>& cadastrar,
                                              const std::function<void(int)>& aposItem) {
    QFile f(arquivo);
    // A missing file has size 0 and passes the first test, then fails to open; both refusals
    // return the default result, which is Invalido.
    if (QFileInfo(arquivo).size() > kLimiteArquivoXml || !f.open(QIODevice::ReadOnly))
        return {};
    // Reads one byte past the limit, so a file that grew after the size test arrives as 10,485,761
    // bytes and is refused by the next function instead of being cut silently.
    const QByteArray xml = f.read(kLimiteArquivoXml + 1);
    return ImportaXmlEntrada(c, xml, k, cadastrar, aposItem);
}

TResultadoImportacao ImportaXmlEntrada(db::Connection& c, const QByteArray& xml,
                                       const TConfiguracaoImportacao& k,
                                       const std::function<bool()>& cadastrar,
                                       const std::function<void(int)>& aposItem) {
    // Starts as Invalido, so each plain `return r` before the recipient check is that refusal.
    TResultadoImportacao r;
    if (xml.size() > kLimiteArquivoXml)
        return r;
    fiscal::NFeLida d;
    try {
        // Not against the schemas: an authorised document may carry groups newer than the
        // package the program holds; layout 3.10 beside 4.00.
        d = fiscal::LeNFe(xml, {false, true});
    } catch (const Failure&) {
        return r;
    }
    const fiscal::NFe& n = d.nfe;
    if (!n.dest || !SoDigitos(d.chave, 44) || !LidaParaEntrada(n))
        return r;
    const QString destinatario = SoDocumento(n.dest->CNPJ.isEmpty() ? n.dest->CPF : n.dest->CNPJ);
    // An empty recipient is refused by itself, because it would otherwise equal a company document
    // that is not configured.
    if (destinatario.isEmpty() || destinatario != SoDocumento(k.cnpjEmpresa)) {
        r.desfecho = TDesfechoImportacao::OutroDestinatario;
        return r;
    }
    // All items are converted before the database is touched, so a value that cannot be converted
    // ends the import with nothing to undo.
    QList<TItemXml> itens;
    try {
        for (const fiscal::ItemNFe& it : n.det)
            itens << ItemXmlEntrada(it, k.ratear);
    } catch (const Failure& f) {
        r.desfecho = TDesfechoImportacao::Falha;
        r.motivo = f.message();
        return r;
    }
    const QString emitente = n.emit.CNPJ.isEmpty() ? n.emit.CPF.trimmed() : n.emit.CNPJ.trimmed();
    const auto antes = FornecedorPorDocumento(c, emitente);
    // This early check spares the user the supplier question and the transaction. It holds no
    // lock, so it is repeated inside the booking.
    if (NotaJaExiste(c, d.chave, antes ? antes->codigo : 0, n.ide.nNF)) {
        r.desfecho = TDesfechoImportacao::Duplicada;
        return r;
    }
    // The question comes before the transaction; its answer holds for the booking's every run.
    const bool registra = antes || k.automatico || (cadastrar && cadastrar());
    const QString texto = TextoDoArquivo(xml);
    try {
        db::runBooking(c, db::Isolation::ReadCommitted, [&](db::Transaction&) {
            db::ReusedStatements reuso(c);
            // The booking may run this body more than once. The lists are emptied so that a second
            // run does not add to the first one's; supplier and number are simply assigned again.
            r.avisos.clear();
            r.itens.clear();
            // Imports from the same issuer wait for each other here until the transaction ends.
            // Under ReadCommitted the queries that follow see what the other station committed
            // meanwhile; a snapshot kept from the start of the transaction could miss it.
            c.exec(S("select pg_advisory_xact_lock(hashtext('ImportacaoXmlEntrada'), hashtext(:pDoc))"),
                   {{S("pDoc"), emitente}});
            TFornecedorXml f;
            // Looked up again because another station may have registered the supplier while this
            // one waited or asked. If it is still unknown and registration was declined, the entry
            // is stored with code 0 and no name.
            if (const auto achado = FornecedorPorDocumento(c, emitente))
                f = *achado;
            else if (registra) {
                f.codigo = CadastraFornecedor(c, n.emit, r.avisos, !k.automatico);
                f.nome = f.codigo ? Corta(n.emit.xNome, 45) : QString();
            }
            if (NotaJaExiste(c, d.chave, f.codigo, n.ide.nNF))
                throw NotaRepetida{};
            r.fornecedor = f;
            r.numero = InsereCabecalho(c, d, texto, f, k.usuario);
            if (!k.automatico) {
                r.itens = ListaParaConferir(c, n, f, k.ratear);
                return;
            }
            // Declared inside the body: a new run is a new transaction that no longer holds the
            // lock and has to take it again.
            bool travado = false;
            for (int i = 0; i < n.det.size(); ++i) {
                // `itens` was filled from `n.det` in the same order, so index i names the same
                // item in both lists.
                ItemDireto(c, r.numero, f, n.det[i], itens[i], travado);
                if (aposItem)
                    aposItem(i);
            }
        });
    } catch (const NotaRepetida&) {
        // Clears number, supplier and notices, since they describe rows that were rolled back.
        r = {};
        r.desfecho = TDesfechoImportacao::Duplicada;
        return r;
    } catch (const Failure& f) {
        r = {};
        r.desfecho = TDesfechoImportacao::Falha;
        r.motivo = f.message();
        return r;
    }
    // Set after the booking has returned, so a success outcome means that the header is committed.
    r.desfecho = k.automatico ? TDesfechoImportacao::Importada : TDesfechoImportacao::ParaConferir;
    return r;
}

} // namespace tulvar::estoque
