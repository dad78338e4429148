/*
 * Builds a CT-e from its database row, the related tables and the settings, signs it and stores
 * the XML. MontaCte only reads and validates, throwing Failure at the first thing that prevents a
 * document. GerarCte adds the QR code address and the certificate, signs, and writes to the row
 * only once all that has succeeded. GerarCteRegistrando wraps it for callers that want a message
 * instead of an exception, and puts the row back to being typed on failure.
 */
#include "fiscal/GeracaoCte.h"

#include "nfe/ConexaoNFe.h"
#include "platform/core/Failure.h"
#include "platform/fiscal/Formato.h"

#include <QDir>
#include <QFile>
#include <QTextStream>

using tulvar::Decimal;
using tulvar::Failure;
using tulvar::db::Connection;
using tulvar::db::Result;
namespace fiscal = tulvar::fiscal;

namespace cte {

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

// Halves go away from zero: 10.005 becomes 10.01.
Decimal D2(const Result& r, const char* coluna) {
    return r.decimalOr(0, S(coluna)).rounded(2, tulvar::Rounding::HalfUp);
}

// The code of a party as typed: empty when none was chosen.
QString Codigo(const Result& r, const char* coluna) {
    return r.text(0, S(coluna)).trimmed();
}

bool TemDigitos(const QString& ie) {
    return !fiscal::SoDigitos(ie).isEmpty();
}

// A customer as a party of the freight; a person is written by CPF and "ISENTO".
fiscal::ParteCTe Parte(Connection& c, const QString& papel, const QString& codigo) {
    const Result r =
        c.exec(S("Select * From clientes Where codigo = :pCod"), {{S("pCod"), codigo.toLongLong()}});
    if (r.rows() == 0)
        throw Failure(S("%1: o cliente %2 não está no cadastro de clientes.").arg(papel, codigo));
    fiscal::ParteCTe p;
    p.xNome = r.text(0, S("nome"));
    p.xFant = r.text(0, S("fantasia"));
    p.fone = r.text(0, S("telefone"));
    // Only "J" makes a company; any other value is written as a person.
    if (r.text(0, S("pessoa")).trimmed().toUpper() == u"J") {
        p.CNPJ = fiscal::SoDigitos(r.text(0, S("cnpj")));
        p.IE = r.text(0, S("ie"));
    } else {
        p.CPF = fiscal::SoDigitos(r.text(0, S("cpf")));
        p.IE = S("ISENTO");
    }
    fiscal::EnderecoCTe& e = p.endereco;
    e.xLgr = r.text(0, S("endereco"));
    e.nro = r.text(0, S("numero"));
    e.xCpl = r.text(0, S("complemento"));
    e.xBairro = r.text(0, S("bairro"));
    e.cMun = r.text(0, S("codigo_cidade"));
    e.xMun = r.text(0, S("nome_cidade"));
    e.CEP = r.text(0, S("cep"));
    e.UF = r.text(0, S("nome_estado"));
    return p;
}

// A city of the service's route: its code must be a number.
QString Cidade(const Result& r, const char* coluna, const QString& onde) {
    const QString codigo = r.text(0, S(coluna)).trimmed();
    bool ok = false;
    // A failed conversion yields 0, so text that is not a number is refused together with zero and
    // negative codes.
    if (codigo.isEmpty() || codigo.toLongLong(&ok) <= 0 || !ok)
        throw Failure(S("Cidade de %1 da prestação não informada.").arg(onde));
    return codigo;
}

// The taker's state registration indicator: 1 for a contributor, 2 for one exempt, 9 for a
// non-contributor. A registration with any digit gives 1, "isento" in any case gives 2, and an
// empty one gives 9.
int IndicadorIeTomador(const fiscal::ParteCTe& tomador) {
    if (TemDigitos(tomador.IE))
        return 1;
    return tomador.IE.trimmed().toUpper() == u"ISENTO" ? 2 : 9;
}

// The parties in the taker's order, as the editor names them.
const char* const kPapeis[] = {"Remetente", "Expedidor", "Recebedor", "Destinatario", "Outros"};

} // namespace

// Looks up the address in a comma-separated file whose fields are state, environment and address.
// The first line that matches both wins: "mg" with environment 2 finds a line starting "MG,2". An
// empty result covers no folder, an unreadable file and no match alike, and GerarCte turns it into
// a Failure.
QString UrlQrCodeCte(const QString& pasta, const QString& uf, int tpAmb) {
    if (pasta.isEmpty())
        return {};
    QFile f(QDir(pasta).filePath(QLatin1String(kArquivoQrCodeCte)));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QTextStream in(&f);
    // The first line is skipped as a heading.
    in.readLine();
    while (!in.atEnd()) {
        const QStringList campos = in.readLine().split(u',');
        if (campos.size() >= 3 && campos.at(0).trimmed().compare(uf.trimmed(), Qt::CaseInsensitive) == 0 &&
            campos.at(1).trimmed() == QString::number(tpAmb))
            return campos.at(2).trimmed();
    }
    return {};
}

// The row stores a position in this list, not the code itself: 2 means "20" and 12 means "90".
// Inserting or reordering entries would change the meaning of rows already saved, and the bound of
// 13 must follow the length of the list.
QString SituacaoIcmsCte(int posicao) {
    static const char* const kSituacoes[] = {"00", "10", "20", "30", "40", "41", "50",
                                             "51", "60", "70", "80", "81", "90"};
    return posicao >= 0 && posicao < 13 ? S(kSituacoes[posicao]) : QString();
}

// Gives the cargo unit code of the CT-e layout. A unit not listed, such as "CX", falls to "03",
// counted units.
QString UnidadeCargaCte(const QString& un) {
    const QString u = un.trimmed().toUpper();
    if (u == u"KG")
        return S("01");
    if (u == u"TON")
        return S("02");
    if (u == u"M3")
        return S("00");
    if (u == u"LT")
        return S("04");
    if (u == u"MMBTU")
        return S("05");
    return S("03");
}

// Runs only queries on the connection, so a Failure thrown here leaves the database as it was.
fiscal::CTe MontaCte(Connection& c, qint64 numero, const TParametros& p, const TAmbienteGeracaoCte& a) {
    const Result r = c.exec(S("select * from cte where numero = :pNum"), {{S("pNum"), numero}});
    if (r.rows() == 0)
        throw Failure(S("O CT-e %1 não foi encontrado.").arg(numero));
    if (r.integerOr(0, S("tipo_cte"), 0) != 0)
        throw Failure(S("Tipo de CT-e não suportado, utilize o tipo Normal"));
    if (p.integer(S("cte_tipo_emissao")).value_or(0) != 0)
        throw Failure(S("Forma de emissão do CT-e não suportada"));
    // Dots are removed, so "123.456" is written as "123456". A blank or exempt issuer is refused.
    const QString ie = p.text(S("emitente_ie")).remove(u'.').trimmed();
    if (ie.isEmpty() || ie.toUpper() == u"ISENTO")
        throw Failure(S("IE do emitente não informada nos Parâmetros"));

    fiscal::CTe d;
    fiscal::IdeCTe& i = d.ide;
    // This state comes from the web service setting, not the issuer's address, and also selects
    // the QR code address in GerarCte.
    i.UFEnv = p.text(S("webservice_uf")).trimmed().toUpper();
    i.cUF = fiscal::CodigoUF(i.UFEnv);
    i.cMunEnv = p.text(S("emitente_cod_cidade"));
    i.xMunEnv = p.text(S("emitente_cidade"));
    // Exactly eight digits: 123 gives "00000123", and a longer number keeps its last eight. nCT
    // below holds the full number.
    i.cCT = QString::number(numero).rightJustified(8, u'0').right(8);
    i.nCT = numero;
    i.CFOP = r.text(0, S("cfop"));
    i.natOp = r.text(0, S("natureza_operacao"));
    const auto emissao = r.date(0, S("emissao"));
    if (!emissao)
        throw Failure(S("Data de emissão do CT-e não informada."));
    // The row has only a date, so the time is midnight in the time zone given by the caller.
    i.dhEmi = QDateTime(*emissao, QTime(0, 0), a.fuso);
    // An unknown environment setting stays in homologation, where a document has no effect.
    i.tpAmb = p.integer(S("cte_ambiente")).value_or(1) == 0 ? 1 : 2;
    i.verProc = S("3.0");
    i.tpServ = int(r.integerOr(0, S("tipo_servico"), 0));
    i.cMunIni = Cidade(r, "codigo_cidade_ini", S("início"));
    i.xMunIni = r.text(0, S("nome_cidade_ini"));
    i.UFIni = r.text(0, S("estado_ini"));
    i.cMunFim = Cidade(r, "codigo_cidade_fim", S("término"));
    i.xMunFim = r.text(0, S("nome_cidade_fim"));
    i.UFFim = r.text(0, S("estado_fim"));

    const QString situacao = SituacaoIcmsCte(r.text(0, S("cst_icms")).trimmed().toInt());
    // An empty group name means the layout has no place for this situation.
    if (fiscal::GrupoIcmsCTe(situacao).isEmpty())
        throw Failure(S("Situação Tributária não permitida no CT-e"));
    d.icms.CST = situacao;
    d.icms.vBC = D2(r, "bc_icms");
    d.icms.pICMS = D2(r, "aliquota_icms");
    d.icms.vICMS = D2(r, "valor_icms");
    // The reduction is copied only for 20 and 90, the credit only for 90. For 20 a zero reduction
    // is refused further down; for 90 it may be zero.
    if (situacao == u"20" || situacao == u"90")
        d.icms.pRedBC = D2(r, "reducao_bc_icms");
    if (situacao == u"90")
        d.icms.vCred = D2(r, "valor_credito_icms");
    if (situacao == u"20" && d.icms.pRedBC.isZero())
        throw Failure(S("Favor Informar a Redução da Base de Cálculo"));

    // The order is that of the taker codes 0 to 4 and of kPapeis. The same index is used for all
    // three, so they must change together.
    const char* const colunas[] = {"codigo_remetente", "codigo_expedidor", "codigo_recebedor",
                                   "codigo_destinatario", "codigo_outros"};
    std::optional<fiscal::ParteCTe> partes[5];
    for (int k = 0; k < 5; ++k) {
        // A column absent from the result counts as a party not chosen.
        const QString codigo = r.column(S(colunas[k])) >= 0 ? Codigo(r, colunas[k]) : QString();
        if (!codigo.isEmpty())
            partes[k] = Parte(c, S(kPapeis[k]), codigo);
    }
    d.rem = partes[0];
    d.exped = partes[1];
    d.receb = partes[2];
    d.dest = partes[3];
    const int toma = int(r.integerOr(0, S("tomador_servico"), 0));
    // The range is tested before the index is used. A taker whose party was left blank is refused
    // as well, so the dereference for indIEToma below always finds a value.
    if (toma < 0 || toma > 4 || !partes[toma])
        throw Failure(S("Favor Informar o Tomador do Serviço (%1)")
                          .arg(toma >= 0 && toma <= 4 ? S(kPapeis[toma]) : QString::number(toma)));
    i.toma = toma;
    // Takers 0 to 3 point to a party already in the document; only 4 has to bring its own data.
    if (toma == 4)
        i.toma4 = partes[4];
    i.indIEToma = IndicadorIeTomador(*partes[toma]);

    const QString obscont = r.text(0, S("obscont")).trimmed();
    if (!obscont.isEmpty())
        d.complemento.ObsCont << fiscal::ObservacaoCTe{S("OBSContribuinte"), obscont};
    const QString obsfisco = r.text(0, S("obsfisco")).trimmed();
    if (!obsfisco.isEmpty())
        d.complemento.ObsFisco << fiscal::ObservacaoCTe{S("OBSFisco"), obsfisco};
    QString xObs = r.text(0, S("obs")).trimmed();
    // The text starts with ";" to separate it from the user's own note. When that note is empty
    // the leading ";" is removed.
    if (p.text(S("geral_regimecrt")).trimmed() != u"2") {
        xObs += S(";Documento emitido por ME ou EPP optante pelo Simples Nacional"
                  ";Nao gera direito a credito fiscal de ICMS");
        if (xObs.startsWith(u';'))
            xObs.remove(0, 1);
    }
    d.complemento.xObs = xObs;

    fiscal::EmitenteCTe& m = d.emit;
    m.CNPJ = fiscal::SoDigitos(p.text(S("emitente_cnpj")));
    m.IE = ie;
    m.xNome = p.text(S("emitente_razaosocial"));
    m.xFant = p.text(S("emitente_nomefantasia"));
    m.fone = p.text(S("emitente_telefone"));
    m.enderEmit.xLgr = p.text(S("emitente_logradouro"));
    m.enderEmit.nro = p.text(S("emitente_numero"));
    m.enderEmit.xCpl = p.text(S("emitente_complemento"));
    m.enderEmit.xBairro = p.text(S("emitente_bairro"));
    m.enderEmit.cMun = p.text(S("emitente_cod_cidade"));
    m.enderEmit.xMun = p.text(S("emitente_cidade"));
    m.enderEmit.CEP = p.text(S("emitente_cep"));
    m.enderEmit.UF = p.text(S("emitente_uf"));
    const QString regime = p.text(S("geral_regimecrt")).trimmed();
    // The setting counts from 0 and the CRT from 1, so "0" gives 1 and "1" gives 2; anything else
    // gives 3.
    m.CRT = regime == u"0" ? 1 : regime == u"1" ? 2 : 3;

    d.vTPrest = D2(r, "total_servico");
    d.vRec = D2(r, "valor_receber");
    const tulvar::db::Params num{{S("pNum"), numero}};
    const Result comp = c.exec(S("select * from cte_componentes where numero = :pNum order by codigo"), num);
    for (int k = 0; k < comp.rows(); ++k) {
        // Rounded before the test, so a component of 0.004 becomes zero and is left out, while
        // 0.005 is kept as 0.01. Negative ones are dropped too.
        const Decimal v = comp.decimalOr(k, S("valor")).rounded(2, tulvar::Rounding::HalfUp);
        if (v.sign() > 0)
            d.Comp << fiscal::ComponenteCTe{comp.text(k, S("componente")), v};
    }

    d.proPred = r.text(0, S("produto_predominante"));
    d.xOutCat = r.text(0, S("outras_caracteristicas"));
    const Result un = c.exec(S("select * from cte_unidades where numero = :pNum order by codigo"), num);
    for (int k = 0; k < un.rows(); ++k)
        d.infQ << fiscal::QuantidadeCargaCTe{UnidadeCargaCte(un.text(k, S("un"))),
                                             un.text(k, S("tipo_medida")),
                                             un.decimalOr(k, S("qtd")).rounded(2, tulvar::Rounding::HalfUp)};
    const QDate previsao = r.date(0, S("data_previsao")).value_or(QDate());
    // A declaration becomes a single document with an empty key. Otherwise there is one per
    // referenced note, each with the same expected date, and none when the table has no rows for
    // this number.
    if (r.flag(0, S("declaracao")).value_or(false)) {
        d.infDoc << fiscal::DocumentoCarregadoCTe{QString(), previsao};
    } else {
        const Result notas =
            c.exec(S("Select * From cte_notas_referenciadas where numero = :pNum order by codigo"), num);
        for (int k = 0; k < notas.rows(); ++k)
            d.infDoc << fiscal::DocumentoCarregadoCTe{notas.text(k, S("nfe_referenciada")), previsao};
    }
    d.RNTRC = r.text(0, S("rntrc"));
    return d;
}

// The steps run from building to storing, and the update comes last. A failure in the data, the
// address, the certificate or the signature therefore leaves the previous XML and status in place.
TCteGerado GerarCte(Connection& c, qint64 numero, const TParametros& p, const TAmbienteGeracaoCte& a) {
    const fiscal::CTe d = MontaCte(c, numero, p, a);
    const QString url = UrlQrCodeCte(a.pastaInstalacao, d.ide.UFEnv, d.ide.tpAmb);
    if (url.isEmpty())
        throw Failure(S("Endereço do QR Code do CT-e de %1 (%2) não configurado: informe-o em %3 na "
                        "pasta do programa.")
                          .arg(d.ide.UFEnv, d.ide.tpAmb == 1 ? S("produção") : S("homologação"),
                               QLatin1String(kArquivoQrCodeCte)));
    // The caller's function is used when one was given; otherwise the certificate comes from the
    // settings and the default folder.
    const fiscal::CertificadoA1 certificado =
        a.certificado ? a.certificado()
                      : tulvar::nfe::CertificadoLoja(p, fiscal::RepositorioCertificados::pastaPadrao());
    const fiscal::CTeAssinado s = fiscal::AssinaCTe(d, certificado, url);
    // 'Gerado' must match kGerado in the manager, where it enables preview and transmission.
    c.exec(S("update cte set arquivo_gerado = :pXml, status = 'Gerado' where numero = :pNum"),
           {{S("pXml"), QString::fromUtf8(s.xml)}, {S("pNum"), numero}});
    return {s.chave, s.xml};
}

// Only Failure becomes a message. Any other exception passes through to the caller, and the status
// is then left alone.
TResultadoGeracaoCte GerarCteRegistrando(Connection& c, qint64 numero, const TParametros& p,
                                         const TAmbienteGeracaoCte& a) {
    TResultadoGeracaoCte r;
    try {
        r.cte = GerarCte(c, numero, p, a);
        r.gerado = true;
        return r;
    } catch (const Failure& f) {
        r.mensagem = S("Erro Ao Gerar Cte\n") + f.message();
    }
    // Reached only after a failure, since success has already returned. It resets the status but
    // does not touch arquivo_gerado.
    c.exec(S("update cte set status = 'Em Digitação' where numero = :pNum"), {{S("pNum"), numero}});
    return r;
}

} // namespace cte
