/*
 * Turns a stored service invoice and the station's settings into the structures the NFS-e provider
 * takes. MontaRpsNFSe reads the note, its lines and its customer, and translates the texts kept in
 * the database into numeric codes and bare digits. ConfiguracaoProvedor prepares the connection
 * settings but puts off opening the certificate until it is asked for. ArquivoNota finds a note's
 * XML in the same folder that the settings name.
 */
#include "fiscal/RpsNFSe.h"

#include "platform/core/Failure.h"

#include <QDir>
#include <QFileInfo>

using namespace tulvar;

namespace nfse {

namespace {

QString S(const char* s) {
    return QString::fromUtf8(s);
}

// Strips the punctuation of documents, postal codes and telephones: "01310-100" becomes
// "01310100".
QString SoDigitos(const QString& t) {
    QString r;
    for (QChar ch : t)
        if (ch.isDigit())
            r += ch;
    return r;
}

// The position of the text in NaturezasNFSe picks the code, so the table must follow the order of
// that list and have an entry for each of its names. The third name gives 3; a text not in the
// list gives 1.
int Exigibilidade(const QString& natureza) {
    const QStringList n = NaturezasNFSe();
    const int i = int(n.indexOf(natureza));
    static const int codigos[] = {1, 1, 3, 5, 6, 7};
    return i < 0 ? 1 : codigos[i];
}

// Reads only the first character of a choice, so a text starting with "2" gives 2. Empty text, or
// one that does not start with a digit, gives 0, and a code of two digits would be cut to its
// first.
int Codigo(const QString& escolha) {
    return escolha.isEmpty() ? 0 : escolha.left(1).toInt();
}

} // namespace

fiscal::RpsNFSe MontaRpsNFSe(db::Connection& c, qint64 numero, const TParametrosNFSe& p) {
    const auto n = LeNotaServico(c, numero);
    if (!n)
        throw Failure(S("Nota de serviço %1 não encontrada.").arg(numero));
    fiscal::RpsNFSe r;
    r.numero = numero;
    r.serie = n->serie;
    // The stored choices count from 0 and the RPS types from 1, so an empty choice becomes type 1.
    r.tipo = Codigo(n->tipo) + 1;
    r.status = n->statusRps == u"1" ? 2 : 1;
    r.emissao = n->emissao.value_or(QDate());
    r.cnpjPrestador = SoDigitos(p.cnpj);
    r.imPrestador = SoDigitos(p.im);
    r.razaoPrestador = p.razaoSocial;
    r.valorServicos = n->totalServicos;
    r.valorDeducoes = n->deducoes;
    r.valorPis = n->valores.valorPis;
    r.valorCofins = n->valores.valorCofins;
    r.valorInss = n->inss;
    r.valorIr = n->valores.valorIr;
    r.valorCsll = n->csll;
    r.outrasRetencoes = n->outrasRetencoes;
    r.valorIss = n->valores.iss;
    r.aliquota = n->aliquotaIss;
    r.descontoIncondicionado = n->descontoIncondicionado;
    r.descontoCondicionado = n->descontoCondicionado;
    r.valorLiquido = n->valores.liquido;
    // Only an exact "N" means not withheld; a blank value counts as withheld.
    r.issRetido = n->issRetido != u"N";
    r.itemListaServico = n->codigoServicoMunicipio;
    r.municipioPrestacao = n->cidadeServico;
    r.exigibilidadeIss = Exigibilidade(n->natureza);
    r.regimeEspecial = Codigo(n->regime);
    r.optanteSimples = p.optanteSimples == u"S";
    r.incentivoFiscal = p.incentivadorCultural == u"S";
    // Builds the description from one text per item, such as "Limpeza - 2 x 50,00 = 100,00",
    // followed by the remarks that are not blank, with "|" between them. The four values go into a
    // single arg call, so a "%1" inside a service name is not taken for a placeholder.
    QStringList linhas;
    const auto l = LinhasNotaServico(c, numero);
    for (int i = 0; i < l.rows(); ++i)
        linhas << S("%1 - %2 x %3 = %4")
                      .arg(l.text(i, S("nome_servico")),
                           l.decimalOr(i, S("qtd")).normalized().toString().replace(u'.', u','),
                           l.decimalOr(i, S("valor")).toString().replace(u'.', u','),
                           l.decimalOr(i, S("valor_total")).toString().replace(u'.', u','));
    for (const QString& o : n->obs)
        if (!o.trimmed().isEmpty())
            linhas << o.trimmed();
    r.discriminacao = linhas.join(QLatin1Char('|'));
    // Without a customer code, or when the code is no longer registered, the taker's fields keep
    // their defaults and the RPS is still returned.
    if (n->codigoCliente) {
        const auto t =
            c.exec(S("select * from clientes where codigo = :nCod"), {{S("nCod"), *n->codigoCliente}});
        if (!t.isEmpty()) {
            const auto v = [&](const char* col) { return t.text(0, S(col)).trimmed(); };
            // Only "F" selects the CPF; any other value, blank included, uses the CNPJ.
            r.documentoTomador = SoDigitos(v("pessoa") == u"F" ? v("cpf") : v("cnpj"));
            // The name kept on the note wins over the one in the register, which may have changed
            // since.
            r.razaoTomador = n->nomeCliente.isEmpty() ? v("nome") : n->nomeCliente;
            r.imTomador = SoDigitos(v("inscricao_municipal"));
            r.enderecoTomador = v("endereco");
            r.numeroTomador = v("numero");
            r.complementoTomador = v("complemento");
            r.bairroTomador = v("bairro");
            r.municipioTomador = v("codigo_cidade");
            r.ufTomador = v("nome_estado").left(2);
            r.cepTomador = SoDigitos(v("cep"));
            r.telefoneTomador = SoDigitos(v("telefone"));
            r.emailTomador = v("email");
        }
    }
    r.protocolo = n->protocolo;
    return r;
}

fiscal::ConfiguracaoNFSe ConfiguracaoProvedor(const TParametrosNFSe& p, const QString& pastaPrograma,
                                              const QString& pastaCertificados) {
    fiscal::ConfiguracaoNFSe cfg;
    cfg.pasta = p.pasta;
    cfg.codigoMunicipio = p.codCidade;
    cfg.nomeMunicipio = p.cidade;
    cfg.ambiente = p.ambiente == 0 ? 1 : 2;
    cfg.arquivoEnderecos = QDir(pastaPrograma).filePath(S("nfse-enderecos.csv"));
    // A municipality whose server is not certified by a root of the system's store: the
    // installation names its roots beside the addresses.
    const QString raizes = QDir(pastaPrograma).filePath(S("nfse-raizes.pem"));
    if (QFileInfo::exists(raizes))
        cfg.arquivoRaizesConfiaveis = raizes;
    const QString serie = p.numeroSerieCertificado;
    const QString senha = p.senhaCertificado;
    // The lambda holds copies because it may run after this function has returned and p is gone. A
    // missing serial number is therefore reported when the certificate is requested, not while the
    // settings are built.
    cfg.certificado = [serie, senha, pastaCertificados] {
        if (serie.isEmpty())
            throw Failure(S("Nenhum Certificado Configurado Nos Parametros Gerais!"));
        return fiscal::RepositorioCertificados(pastaCertificados)
            .porSerie(serie, fiscal::SenhaCertificado(senha));
    };
    return cfg;
}

QString ArquivoNota(const TParametrosNFSe& p, const QString& nomeArquivo) {
    const QString nome = NomeArquivoSeguro(nomeArquivo);
    // Has to be tested before the join, because an empty name would yield the folder instead of a
    // file.
    if (nome.isEmpty())
        throw Failure(S("Arquivo XML da nota não encontrado"));
    return QDir(p.pasta).filePath(nome);
}

} // namespace nfse
