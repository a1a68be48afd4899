-- Schema NORDA_RH: employees, with the rights the shop floor checks by database user name, and
-- the sectors of the plant.

CREATE TABLE NORDA_RH.FUNCIONARIO (
    CODIGO_FUNCIONARIO              NUMBER(10)      NOT NULL,
    NOME                            VARCHAR2(100),
    USERNAME                        VARCHAR2(30),
    PERMITE_MONTAR_PALLET_MISTO     NUMBER(1),
    PERMITE_IMPRESSAO_2_VIA         NUMBER(1),
    CONSTRAINT PK_FUNCIONARIO PRIMARY KEY (CODIGO_FUNCIONARIO)
);
COMMENT ON TABLE NORDA_RH.FUNCIONARIO IS 'Employees, their database user name and their shop floor rights (1 = allowed)';
-- Rights are read by the user name typed at a login, never by the employee code.
CREATE INDEX NORDA_RH.IX_FUNCIONARIO_USERNAME ON NORDA_RH.FUNCIONARIO (USERNAME);

CREATE TABLE NORDA_RH.SETOR (
    CODIGO_SETOR                    NUMBER(10)      NOT NULL,
    DESCRICAO                       VARCHAR2(100),
    CONSTRAINT PK_SETOR PRIMARY KEY (CODIGO_SETOR)
);
COMMENT ON TABLE NORDA_RH.SETOR IS 'Sectors of the plant, named as responsible when a box is blocked or released';
