-- The system database as the program ships it, at schema version 11.
CREATE TABLE sys_local_user (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    contactid varchar(50),
    login_name varchar(100),
    user_id varchar(50),
    isroot INTEGER DEFAULT 0,
    is_last_login INTEGER DEFAULT 0,
    last_login_time varchar(30)
);
CREATE TABLE sys_local_data (
    login_name varchar(100) PRIMARY KEY,
    login_data TEXT
);
create table databasevertion(Id text,vertion integer);
INSERT INTO databasevertion (Id, vertion) VALUES ('6b1f1c3e-1d2a-4c55-9e2f-3a7c0b9d1e11', 11);
CREATE TABLE DataStatisticsLog (
    ID uniqueidentifier(100) NOT NULL,
    BehaviorType INTEGER,
    MacAddress NVARCHAR(50),
    IP NVARCHAR(50),
    IPAddress NVARCHAR(100),
    IPOperator NVARCHAR(100),
    ManyStores NVARCHAR(20),
    Version NVARCHAR(20),
    ChannelName NVARCHAR(100),
    SystemName NVARCHAR(100),
    ResolutionStr NVARCHAR(100),
    ContactId uniqueidentifier(100),
    SobId uniqueidentifier(100),
    UserId uniqueidentifier(100),
    CrashFileName NVARCHAR(100),
    CreateDate DateTime
);
CREATE TABLE z_ProductState (ID varchar(50), name varchar(30), value INTEGER NOT NULL, content varchar(500));
CREATE TABLE kzr_SobVersion (contactid varchar(50), sobversion INTEGER NOT NULL);
CREATE TABLE kzr_CacheTag (contactid VARCHAR(50) NOT NULL, name VARCHAR(50) NOT NULL, value INTEGER NOT NULL, remark VARCHAR(200));
