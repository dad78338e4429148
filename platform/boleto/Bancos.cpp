/*
 * Finds the bank module for a collection type and holds steps the modules share: the bank number's
 * check digit, the checking and padding of numeric fields, and the assembly of a title's barcode.
 * Lookups and the list of supported types walk the same table, so they cannot disagree.
 */
#include "platform/boleto/Bancos.h"

#include "platform/boleto/BancosSuportados.h"
#include "platform/boleto/CodigoBarras.h"
#include "platform/boleto/Modulos.h"
#include "platform/core/Failure.h"

namespace tulvar::boleto {

namespace {

struct Registro {
    const char* tipo;
    const Banco& (*banco)();
};

const Registro kRegistro[] = {
    {"cobBancoDoBrasil", &BancoDoBrasil},
    {"cobSantander", &Santander},
    {"cobCaixaEconomica", &CaixaEconomica},
    {"cobBradesco", &Bradesco},
    {"cobItau", &Itau},
};

} // namespace

QString Banco::NumeroComDigito() const {
    // A remainder of 2 gives 9; remainders 1 and 0 would give 10 and 11, which do not fit one
    // digit and become 0.
    const int d = 11 - RestoModulo11(Numero());
    return Numero() + u'-' + QString::number(d > 9 ? 0 : d);
}

const Banco* BancoDoTipo(const QString& tipoCobranca) {
    for (const Registro& r : kRegistro)
        if (tipoCobranca.compare(QLatin1String(r.tipo), Qt::CaseInsensitive) == 0)
            return &r.banco();
    return nullptr;
}

const Banco& BancoSuportado(const QString& tipoCobranca, const QString& nomeBanco) {
    if (const Banco* b = BancoDoTipo(tipoCobranca))
        return *b;
    QString nome = nomeBanco.trimmed();
    // With no bank name the type stands in for it, less its prefix: "cobXyz" is reported as "Xyz".
    if (nome.isEmpty())
        nome = tipoCobranca.startsWith(QLatin1String("cob")) ? tipoCobranca.mid(3) : tipoCobranca;
    // The banks named here are plain text apart from kRegistro, so a row added there needs its
    // name added here too.
    throw Failure(QString::fromUtf8("O banco %1 não é suportado na emissão de boletos. Bancos suportados: "
                                    "Banco do Brasil, Santander, Caixa Econômica Federal, Bradesco e Itaú.")
                      .arg(nome));
}

QStringList TiposSuportados() {
    QStringList r;
    for (const Registro& x : kRegistro)
        r << QLatin1String(x.tipo);
    return r;
}

QString CodigoBarrasTitulo(const Banco& b, const Cedente& c, const Titulo& t) {
    return CodigoBarras(b.Numero(), t.Vencimento, t.ValorDocumento, b.CampoLivre(c, t));
}

QString Digitos(const QString& texto, int largura, const QString& campo) {
    QString r;
    // Blank text is refused before padding, so a missing field gets its own message.
    if (texto.trimmed().isEmpty())
        throw Failure(QString::fromUtf8("%1 do boleto não foi informado.").arg(campo));
    if (!ZerosAEsquerda(texto, largura, r))
        throw Failure(QString::fromUtf8("%1 \"%2\" do boleto deve ter até %3 dígitos.")
                          .arg(campo, texto.trimmed())
                          .arg(largura));
    return r;
}

} // namespace tulvar::boleto
